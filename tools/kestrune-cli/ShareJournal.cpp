/*
 * Ties a command-line run's output folder to a RunJournal. Open decides whether a journal is kept
 * at all (always for a sharded run, for a plain run only when it owns the output folder), names
 * its file, loads the recorded state into m_done and clears the earlier run's leftovers.
 * AlreadyDone then checks m_done and the file on disk to skip sources. Record and Finished pass
 * reservation steps and finished outputs on, with names made relative to m_prefix, and Close drops
 * a plain run's journal. While the journal is not open, AlreadyDone returns false and Record and
 * Finished do nothing.
 */
#include "tools/kestrune-cli/ShareJournal.h"

#include <sys/stat.h>

#include "tools/kestrune-cli/CliOutputs.h"

bool ShareJournal::Open(const CliOptions& options, const OutputFolder& outputs,
                        std::string& error) {
    // Any shard count of 1 or more makes this a sharded run.
    m_sharded = options.shardCount >= 1;
    // A plain run into a folder it does not own keeps m_journal closed, so the other methods do
    // nothing.
    if (!m_sharded && !outputs.Owned()) return true;
    // Each share gets its own file, so shares of one folder never contend: shard 2 of 4 uses
    // "<out>/.kestrune-shard-2-of-4", and a plain run uses "<out>/.kestrune-run".
    const std::string path =
        outputs.Path() + (m_sharded ? "/.kestrune-shard-" + std::to_string(options.shard) + "-of-" +
                                          std::to_string(options.shardCount)
                                    : std::string("/.kestrune-run"));
    bool busy = false;
    if (!m_journal.Open(path, true, m_done, busy, error)) {
        // A plain run that finds another plain run in the folder goes on
        // without a journal of its own, as before there were journals.
        if (!m_sharded && busy) return true;
        // Only a busy sharded journal gets this message; any other failure keeps the error that
        // Open gave.
        if (busy)
            error = "share " + std::to_string(options.shard) + "/" +
                    std::to_string(options.shardCount) + " is already running into " +
                    outputs.Path();
        return false;
    }
    // Set only once the journal is open; Record and Finished test full paths against it.
    m_prefix = outputs.Path() + "/";
    RemoveLeftovers(m_done, m_prefix);
    return true;
}

bool ShareJournal::AlreadyDone(const std::string& source, uint64_t size, int64_t mtime,
                               int level) const {
    if (!m_journal.IsOpen()) return false;
    const auto done = m_done.done.find(source);
    // The level, size and modification time must all match the record; any change means the source
    // is converted again.
    if (done == m_done.done.end() || done->second.level != level ||
        done->second.sourceSize != size || done->second.sourceTime != mtime)
        return false;
    // lstat does not follow links, so a link at the output's name does not count. Only a regular
    // file of the recorded size lets the source be skipped.
    struct stat out {};
    return ::lstat((m_prefix + done->second.output).c_str(), &out) == 0 && S_ISREG(out.st_mode) &&
           static_cast<uint64_t>(out.st_size) == done->second.outputSize;
}

void ShareJournal::Record(ReservationStep step, const std::string& path,
                          const FileIdentity& identity) {
    // A name is kept relative to the output folder, so a re-run that sees the folder mounted
    // elsewhere still matches it.
    if (m_journal.IsOpen() && path.starts_with(m_prefix))
        RecordReservation(m_journal, step, path.substr(m_prefix.size()), identity);
}

void ShareJournal::Finished(const std::string& source, int level, uint64_t size, int64_t mtime,
                            const std::string& output, uint64_t outputSize) {
    if (m_journal.IsOpen() && output.starts_with(m_prefix))
        m_journal.Finished(source,
                           {level, size, mtime, output.substr(m_prefix.size()), outputSize});
}

void ShareJournal::Close(bool wentThroughAll) {
    // A sharded journal always stays. A plain run keeps its journal only when it stopped early, so
    // that it can resume.
    if (!m_sharded && wentThroughAll) m_journal.Discard();
}

void RecordReservation(RunJournal& journal, ReservationStep step, const std::string& name,
                       const FileIdentity& identity) {
    switch (step) {
        case ReservationStep::Intent:
            journal.Intent(name);
            return;
        case ReservationStep::Reserved:
            journal.Reserved(name, identity);
            return;
        case ReservationStep::Refused:
        // A refused name and a released name are both journaled as released.
        case ReservationStep::Released:
            journal.Released(name);
            return;
    }
}
