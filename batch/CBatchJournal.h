#pragma once
// The window's journal of the output names its batch reserves, so that the
// next start can remove what a killed window left behind: a name reserved and
// never written (an empty file that looks like a result) or written only in
// part. The same journal and the same rules as kestrune-cli's runs
// (batch/RunJournal.h): a name goes only while it is still the very file
// that was reserved, and a finished output is never taken for a leftover.
// The batch releases each image's names once it is finished
// (ReleaseReservations, model/Naming.h).
//
// The journal is the file "journal" in a folder of the data folder's temp/,
// flock'ed while this window runs, so a second window (when the
// single-instance lock could not be had) neither reads nor cleans it.
//
// Threads: Open and the destructor on the main thread, before the main window
// is made and after it has gone; the hook from OpenHook runs on the run
// worker, inside its ReservationScope.

#include <memory>
#include <string>

#include "model/Naming.h"

class RunJournal;

class CBatchJournal {
public:
    CBatchJournal();
    // Stops journalling; the file stays for the next start, which finds
    // nothing left in flight after a clean end.
    ~CBatchJournal();
    CBatchJournal(const CBatchJournal&) = delete;
    CBatchJournal& operator=(const CBatchJournal&) = delete;

    // Removes the leftovers a previous window's journal in `folder` (UTF-8
    // path ending with '/', made when missing) shows, then journals this
    // window's reservations there. False when the folder cannot be used or
    // another window holds the journal: names are then not journalled.
    bool Open(const std::wstring& folder);
    // The hook that journals a run's reservations into the journal open in
    // this process; empty when none is open (nothing is then journalled).
    static ReservationHook OpenHook();

private:
    std::unique_ptr<RunJournal> m_journal;
};
