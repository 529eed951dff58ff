#pragma once
// Building the run's sources: the command line's files and folders scanned,
// the share of them this run takes, the share's journal opened, and for each
// source not finished by an earlier run of the share one record and one list
// entry described from its header. Main thread only.

#include <cstdint>
#include <optional>
#include <string>

#include "model/Naming.h"

struct CliWork;

// One source of the run (CliReportInput::sources, by list index).
struct CliSource {
    std::wstring path;   // as the engine reads it (stray bytes escaped, base/FilePath.h)
    std::string bytes;   // the path's own bytes: the share journal's key
    std::wstring shown;  // as printed (stray bytes as \xNN)
    bool known = false;  // a regular file whose size and time could be read
    uint64_t size = 0;   // bytes of the file as given; 0 when not known
    int64_t mtime = 0;   // its modification time, nanoseconds
};

// Fills work.list and work.report. The exit code when the run cannot go on.
std::optional<int> BuildSources(CliWork& work);

// The hook the run's workers journal their reservations with (the run's own
// journal and the share's); it refers to work, which must outlive the run.
ReservationHook JournalReservations(CliWork& work);
