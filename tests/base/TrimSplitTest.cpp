#include <gtest/gtest.h>

#include "base/TrimSplit.h"

TEST(TrimSplit, Trim) {
    const struct {
        std::wstring in, expected;
    } cases[] = {
        {L"", L""},
        {L"  x  ", L"x"},
        {L"\tx\t", L"x"},
        {L"  x \r\n", L"x \r"},  // one pass per character: the CR pass ran before the LF was gone
        {L" \t x", L" x"},       // the space pass ran before the tab was gone
        {L"\t\r\n ", L""},
        {L"a b", L"a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(Trim(c.in), c.expected) << testing::PrintToString(c.in);
}

TEST(TrimSplit, TrimSet) {
    EXPECT_EQ(TrimSet(L"xxaxbxx", L"x"), L"axb");
    EXPECT_EQ(TrimSet(L"xyx", L"xy"), L"");
    EXPECT_EQ(TrimSet(L" a ", L""), L" a ");
    EXPECT_EQ(TrimSet(L"", L"x"), L"");
}

TEST(TrimSplit, Split) {
    const struct {
        std::wstring text;
        bool trimEach;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"a,,b,", false, {L"a", L"", L"b"}},  // no piece after the last comma
        {L" a , b ", true, {L"a", L"b"}},
        {L" a , b ", false, {L" a ", L" b "}},
        {L",", false, {L""}},
        {L"", false, {}},
        {L"abc", false, {L"abc"}},
    };
    for (const auto& c : cases) {
        std::vector<std::wstring> out;
        Split(c.text, L",", out, c.trimEach);
        EXPECT_EQ(out, c.expected) << testing::PrintToString(c.text);
    }
}

TEST(TrimSplit, SplitAppendsWithoutClearing) {
    std::vector<std::wstring> out{L"kept"};
    Split(L"a,b", L",", out, false);
    EXPECT_EQ(out, (std::vector<std::wstring>{L"kept", L"a", L"b"}));
}
