// The whole list's total as text: which rows count, which wait, which are
// left out, and how sizes and the change read.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "batch/CBatchTotal.h"

namespace {

constexpr uint64_t KB = 1024;
constexpr uint64_t MB = 1024 * KB;

struct Row {
    uint64_t source;
    int64_t result;
};

std::wstring TextOf(const std::vector<Row>& rows,
                    CBatchTotal::Kind kind = CBatchTotal::Kind::Estimate) {
    CBatchTotal total;
    for (const Row& row : rows) total.AddRow(row.source, row.result);
    return total.Text(kind);
}

}  // namespace

TEST(CBatchTotal, RowsCountWaitOrAreLeftOut) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::wstring text;
    };
    const Case cases[] = {
        {"empty list", {}, L""},
        {"every row still loading", {{0, 0}, {0, 0}}, L"≈ …"},
        {"loaded, none estimated yet", {{2 * MB, 0}}, L"≈ …"},
        {"all known", {{3 * MB, 1 * MB}, {1 * MB, MB / 2}}, L"≈ 4.0 MB → 1.5 MB（−63%）"},
        {"one still estimating", {{3 * MB, 1 * MB}, {5 * MB, 0}}, L"≈ 3.0 MB → 1.0 MB（−67%）…"},
        {"one still loading with an estimate",
         {{3 * MB, 1 * MB}, {0, 900}},
         L"≈ 3.0 MB → 1.0 MB（−67%）…"},
        // A failed row weighs on neither side: with it the saving would read
        // as if its bytes had vanished.
        {"a failure among known rows",
         {{3 * MB, 1 * MB}, {40 * MB, -1}},
         L"≈ 3.0 MB → 1.0 MB（−67%）"},
        {"failures and a pending row",
         {{3 * MB, 1 * MB}, {1 * MB, -1}, {0, 0}},
         L"≈ 3.0 MB → 1.0 MB（−67%）…"},
        {"every row failed", {{3 * MB, -1}, {0, -1}}, L""},
        {"failed and pending only", {{3 * MB, -1}, {0, 0}}, L"≈ …"},
    };
    for (const Case& c : cases) EXPECT_EQ(TextOf(c.rows), c.text) << c.what;
}

TEST(CBatchTotal, SizesAndChangeRead) {
    const std::pair<std::vector<Row>, std::wstring> cases[] = {
        {{{1000, 250}}, L"≈ 1000 B → 250 B（−75%）"},
        {{{1023, 1024}}, L"≈ 1023 B → 1.0 KB（0%）"},
        {{{100 * KB, 120 * KB}}, L"≈ 100.0 KB → 120.0 KB（+20%）"},
        // Just short of a unit would print as "1024.0 KB": one unit up.
        {{{MB - 10, MB / 2}}, L"≈ 1.0 MB → 512.0 KB（−50%）"},
        {{{3 * KB * MB, 700 * MB}}, L"≈ 3.0 GB → 700.0 MB（−77%）"},
        // More than 4 GB: the sums do not wrap.
        {{{4000 * MB, 1000 * MB}, {1000 * MB, 500 * MB}}, L"≈ 4.9 GB → 1.5 GB（−70%）"},
        // A saving too small to show in whole percent.
        {{{1000 * KB, 998 * KB}}, L"≈ 1000.0 KB → 998.0 KB（0%）"},
    };
    for (const auto& [rows, text] : cases) EXPECT_EQ(TextOf(rows), text);
}

TEST(CBatchTotal, WrittenSizesCarryNoApproximation) {
    EXPECT_EQ(TextOf({{4 * MB, 1 * MB}}, CBatchTotal::Kind::Written), L"4.0 MB → 1.0 MB（−75%）");
    EXPECT_EQ(TextOf({}, CBatchTotal::Kind::Written), L"");
}
