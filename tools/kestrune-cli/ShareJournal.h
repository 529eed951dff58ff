#pragma once
// The journal a share keeps beside its outputs: a re-run of the share (after
// a kill, on this machine or another) first removes what the killed run left
// half-done, then skips every source the journal shows finished with its
// output still in place, so the share ends without duplicates. A run without
// --shard is the one share of its images when its outputs go into the folder
// it owns (the output sub-folder) and no other such run holds that folder's
// journal: it resumes the same way after a kill, but once it went through all
// its images it drops its journal, so that running it again makes new outputs
// beside the old ones, as the window does.
//
// Names are kept relative to the output folder: the re-run may see a shared
// folder mounted elsewhere.
//
// Threads: Open, AlreadyDone and Close on the main thread; Record and
// Finished from any thread (the journal locks).

#include <cstdint>
#include <string>

#include "batch/RunJournal.h"
#include "model/Naming.h"
#include "tools/kestrune-cli/CliOptions.h"

class OutputFolder;

class ShareJournal {
public:
    // Opens the journal of this run's share in `outputs` (prepared). False,
    // with the reason, only when a share's journal cannot be used (another
    // run of the same share holds it, say).
    [[nodiscard]] bool Open(const CliOptions& options, const OutputFolder& outputs,
                            std::string& error);

    // True when an earlier run of the share finished `source` (its bytes) as
    // it is now, at this level, and its output is still in place.
    bool AlreadyDone(const std::string& source, uint64_t size, int64_t mtime, int level) const;

    // One step of a name's reservation (the naming's hook); names outside
    // the output folder are not the share's.
    void Record(ReservationStep step, const std::string& path, const FileIdentity& identity);
    // A finished output (full path); before its name is released.
    void Finished(const std::string& source, int level, uint64_t size, int64_t mtime,
                  const std::string& output, uint64_t outputSize);

    // Drops a plain run's journal when it went through all its images.
    void Close(bool wentThroughAll);

private:
    RunJournal m_journal;
    JournalState m_done;
    std::string m_prefix;  // the output folder, with '/'
    bool m_sharded = false;
};

// Records one step of a reservation in `journal` under `name`.
void RecordReservation(RunJournal& journal, ReservationStep step, const std::string& name,
                       const FileIdentity& identity);
