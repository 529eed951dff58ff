/*
 * Checks the regex wrapper's SearchAll: each match gives a row with the whole match first and then
 * every group. An empty pattern or text falls back to the defaults that were set. A failed search
 * clears the results. A bad pattern comes back as error text.
 */
#include <gtest/gtest.h>

#include "base/CRegEx.h"

TEST(CRegEx, EveryMatchListsTheWholeMatchAndEachGroup) {
    CRegExW re;
    CRegExW::Results results{{L"stale"}};
    ASSERT_TRUE(re.SearchAll(results, L"(a)(x)?", L"aa"));
    // The stale row is gone, so results are replaced, not appended to; the unmatched optional
    // group (x)? shows as an empty string.
    const CRegExW::Results expected{{L"a", L"a", L""}, {L"a", L"a", L""}};
    EXPECT_EQ(results, expected);
}

TEST(CRegEx, NarrowTextWorksToo) {
    CRegExA re;
    CRegExA::Results results;
    ASSERT_TRUE(re.SearchAll(results, "(\\d+)-(\\d+)", "1-2 and 30-40"));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], (std::vector<std::string>{"30-40", "30", "40"}));
}

TEST(CRegEx, EmptyArgumentsFallBackToDefaults) {
    CRegExW re;
    CRegExW::Results results;
    EXPECT_FALSE(re.SearchAll(results, L"", L"abc"));
    EXPECT_FALSE(re.SearchAll(results, L"b", L""));
    re.SetDefaultPattern(L"b");
    re.SetDefaultText(L"abcb");
    ASSERT_TRUE(re.SearchAll(results, L"", L""));
    EXPECT_EQ(results.size(), 2u);
    // A search that finds nothing still leaves the results empty.
    EXPECT_FALSE(re.SearchAll(results, L"z", L""));
    EXPECT_TRUE(results.empty());
}

TEST(CRegEx, EmptyMatchesDoNotLoopForever) {
    CRegExW re;
    CRegExW::Results results;
    ASSERT_TRUE(re.SearchAll(results, L"x*", L"ab"));
    // x* matches empty at offsets 0, 1 and 2 of "ab", so a search that always moves forward gives
    // at most 3 rows.
    EXPECT_LE(results.size(), 3u);
}

TEST(CRegEx, BadPatternIsReportedAsText) {
    CRegExW re;
    CRegExW::Results results;
    EXPECT_FALSE(re.SearchAll(results, L"(unclosed", L"text"));
    EXPECT_EQ(std::wstring(re.GetLastErrorText()).rfind(L"fetch boost::bad_expression ", 0), 0u)
        << re.GetLastErrorText();
}
