#pragma once
// The whole list's size before and after compression, as one line of text:
// "≈ 114.2 MB → 21.6 MB（−81%）" over the rows whose source size and result
// size are both known, with "…" while some row still waits for either. A row
// whose result could not be made is left out of both sums, so that the
// saving is never flattered by an image that will not be written.
//
// A plain value with no locks: any thread, one at a time. Text returns a
// fresh string owned by the caller.

#include <cstdint>
#include <string>

class CBatchTotal {
public:
    // What the numbers are: the estimator's sizes ("≈" in front, "…" while
    // incomplete) or what a finished run read and wrote.
    enum class Kind { Estimate, Written };

    // One row. sourceBytes 0: the source is not measured yet (still
    // loading). resultBytes 0: no result yet (still estimating); negative:
    // none can be made (the row failed).
    void AddRow(uint64_t sourceBytes, int64_t resultBytes);

    uint64_t SourceBytes() const { return m_source; }
    uint64_t ResultBytes() const { return m_result; }
    int Counted() const { return m_counted; }
    int Pending() const { return m_pending; }
    int Failed() const { return m_failed; }

    // Empty when there is nothing to say: no rows, or every row failed.
    // Rows but none counted yet: "≈ …".
    std::wstring Text(Kind kind = Kind::Estimate) const;

private:
    uint64_t m_source = 0;
    uint64_t m_result = 0;
    int m_counted = 0;
    int m_pending = 0;
    int m_failed = 0;
};

// A byte count with one decimal in B, KB, MB, GB or TB (1024 apart): "21.6 MB",
// "512 B". Any thread.
std::wstring FormatTotalSize(uint64_t bytes);
