#include "batch/CBatchJournal.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/Text.h"
#include "batch/RunJournal.h"
#include "model/Naming.h"

namespace {

constexpr char kJournalName[] = "journal";

// The journal open in this process: the window's run worker journals through
// it. Set on the main thread before the main window exists and cleared after
// it has gone, so no worker reads it while it changes.
RunJournal* g_openJournal = nullptr;

void Journal(ReservationStep step, const std::string& name, uint64_t, uint64_t inode) {
    RunJournal* const target = g_openJournal;
    if (!target) return;
    switch (step) {
        case ReservationStep::Intent:
            target->Intent(name);
            return;
        case ReservationStep::Reserved: {
            // Read just after the name was made: should it read another file,
            // the leftover is kept rather than the other file lost.
            FileIdentity identity{inode, -1};
            if (!IdentityOf(name, identity) || identity.inode != inode) identity = {inode, -1};
            target->Reserved(name, identity);
            return;
        }
        case ReservationStep::Refused:
        case ReservationStep::Released:
            target->Released(name);
            return;
    }
}

}  // namespace

CBatchJournal::CBatchJournal() = default;

CBatchJournal::~CBatchJournal() {
    if (g_openJournal == m_journal.get()) g_openJournal = nullptr;
}

ReservationHook CBatchJournal::OpenHook() {
    if (!g_openJournal) return {};
    return &Journal;
}

bool CBatchJournal::Open(const std::wstring& folder) {
    if (m_journal) return true;
    const std::string dir = Unicode2Utf8(folder);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + kJournalName;

    // The previous window's journal, held while its leftovers go.
    RunJournal previous;
    JournalState state;
    bool busy = false;
    std::string error;
    if (!previous.Open(path, true, state, busy, error)) return false;
    RemoveLeftovers(state);
    // Its records are settled: this window starts a journal of its own under
    // the same name (a new file, locked before the old lock goes).
    (void)unlink(path.c_str());
    auto journal = std::make_unique<RunJournal>();
    JournalState ignored;
    if (!journal->Open(path, true, ignored, busy, error)) return false;
    m_journal = std::move(journal);

    g_openJournal = m_journal.get();
    return true;
}
