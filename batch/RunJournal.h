#pragma once
// A run's journal: an append-only file of what the run reserved, released
// and finished, so that a later run can tell the leftovers of a run that was
// killed (names reserved and never released: empty or half-written files)
// from finished outputs, and which sources a share has already done.
//
// Kept by kestrune-cli's runs and by the window's batch (CBatchJournal).
//
// Each record is one write of NUL-terminated fields ended by an empty field;
// a writer starts with two NULs, which ends whatever record a killed writer
// left half-written, so a torn record is skipped, never misread.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/UniqueFd.h"

// Which file a reserved name held: its inode and, where the file system keeps
// one, its birth time. An inode alone is not enough: once a leftover is
// removed, the next file made there may get the same number back.
struct FileIdentity {
    uint64_t inode = 0;
    int64_t birth = -1;  // nanoseconds; -1 when the file system keeps none
};

// The identity of the file at `path` (links not followed).
bool IdentityOf(const std::string& path, FileIdentity& identity);

struct JournalState {
    struct Done {
        int level = 0;
        uint64_t sourceSize = 0;
        int64_t sourceTime = 0;  // modification time, nanoseconds
        std::string output;
        uint64_t outputSize = 0;
    };
    std::map<std::string, FileIdentity> open;  // reserved and never released
    // About to be made and never heard of again: path -> time (ns) just
    // before the name was made.
    std::map<std::string, int64_t> intents;
    int64_t lastWrite = -1;            // the journal's modification time (ns) when read
    std::map<std::string, Done> done;  // finished images: source path (bytes) -> record
};

class RunJournal {
public:
    RunJournal() = default;
    RunJournal(const RunJournal&) = delete;
    RunJournal& operator=(const RunJournal&) = delete;

    // Opens (creating) the file for appending. With `exclusive`, takes an
    // flock that a second writer of the same journal cannot get: false with
    // busy = true then. `state` receives what the file already holds.
    bool Open(const std::string& path, bool exclusive, JournalState& state, bool& busy,
              std::string& error);
    bool IsOpen() const { return m_fd.valid(); }
    // Removes the journal file and closes it: a run that went through all its
    // images leaves nothing for a later run to resume.
    void Discard();

    void Intent(const std::string& path);
    void Reserved(const std::string& path, const FileIdentity& identity);
    void Released(const std::string& path);
    void Finished(const std::string& source, const JournalState::Done& done);

private:
    void Append(const std::string& record);

    UniqueFd m_fd;
    std::string m_path;
    std::mutex m_mutex;
};

// What the journal file at `path` holds (nothing when it cannot be read).
JournalState ReadJournal(const std::string& path);

// Removes the leftovers of a run that ended without cleaning:
// - each name reserved and never released that is still the very file
//   reserved: same inode and birth time, born no later than the journal's
//   last write (a later run's file that got the inode back within the clock's
//   granularity is born after it). Where the file system keeps no birth time,
//   only a name never written to (still empty) goes;
// - each name the run was about to make when it ended, if an empty file born
//   within a second of that moment stands there.
// A later run's finished output is never taken for a leftover.
void RemoveLeftovers(const JournalState& state, const std::string& folder = {});
