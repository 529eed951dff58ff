/*
 * Covers the growable wide-text buffer, CUniteBase's error and response slots, and the debug
 * printer. Slots take printf-style formats of any length. When formatting fails, a slot stores a
 * fixed text naming the failed step and the function called. DebugPrint sends its line and then
 * CRLF to whatever capture hook is installed.
 */
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "base/CBufferDynamic.h"
#include "base/CDebugStr.h"
#include "base/CUniteBase.h"
#include "base/DebugSink.h"

TEST(CBufferDynamic, ReserveDoublesAndKeepsContents) {
    CBufferDynamic buffer(4);
    EXPECT_EQ(buffer.capacity(), 4u);
    EXPECT_STREQ(buffer.c_str(), L"");
    wcscpy(buffer.data(), L"abc");
    // Capacity 4 holds 3 characters plus the NUL, so asking for 3 does not grow.
    buffer.reserve(3);  // 3 characters already fit beside the NUL
    EXPECT_EQ(buffer.capacity(), 4u);
    // 10 characters plus the NUL need 11, so the capacity doubles 4 → 8 → 16 and the old text is
    // kept.
    buffer.reserve(10);
    EXPECT_EQ(buffer.capacity(), 16u);
    EXPECT_STREQ(buffer.c_str(), L"abc");
    // The second argument empties the text without shrinking the buffer.
    buffer.reserve(0, true);
    EXPECT_STREQ(buffer.c_str(), L"");
}

TEST(CBufferDynamic, AssignFormatGrowsToFit) {
    CBufferDynamic buffer(4);
    // "abcdef-42" is 9 characters, so with its NUL the buffer must have grown to at least 10.
    buffer.assignFormat(L"%ls-%d", L"abcdef", 42);
    EXPECT_STREQ(buffer.c_str(), L"abcdef-42");
    EXPECT_GE(buffer.capacity(), 10u);
}

TEST(CUniteBase, SlotsHoldFormattedTextOfAnyLength) {
    CUniteBase base;
    EXPECT_STREQ(base.GetLastErrorText(), L"");
    const std::wstring longText(1000, L'x');
    base.SetLastError(L"%ls", longText.c_str());
    EXPECT_EQ(base.GetLastErrorText(), longText);
    // A complete text goes through "%ls", so its own '%' stays literal.
    base.setResponse(L"%ls", L"100% done %d");
    EXPECT_STREQ(base.GetResponse(), L"100% done %d");
    base.ClearLastError();
    base.ClearResponse();
    EXPECT_STREQ(base.getLastError(), L"");
    EXPECT_STREQ(base.getResponse(), L"");
}

// Each of the four setters is tried with the same bad argument and must store its own fallback
// text.
TEST(CUniteBase, FailedFormattingStoresTheFallbackTextOfItsFunction) {
    // In the "C" locale a narrow argument with a byte above 0x7F cannot be
    // widened, so counting the characters fails.
    const char* bad = "\xFF";
    CUniteBase base;
    const struct {
        std::function<void()> call;
        std::function<const wchar_t*()> read;
        const wchar_t* expected;
    } cases[] = {
        {[&] { base.setLastError(L"%s", bad); }, [&] { return base.getLastError(); },
         L"Err:_vsctprintf,CUniteBase::setLastError"},
        {[&] { base.SetLastError(L"%s", bad); }, [&] { return base.getLastError(); },
         L"Err:_vsctprintf,CUniteBase::SetLastError"},
        {[&] { base.setResponse(L"%s", bad); }, [&] { return base.getResponse(); },
         L"Err:_vsctprintf,CUniteBase::setResponse"},
        {[&] { base.SetResponse(L"%s", bad); }, [&] { return base.getResponse(); },
         L"Err:_vsctprintf,CUniteBase::SetResponse"},
    };
    for (const auto& c : cases) {
        c.call();
        EXPECT_STREQ(c.read(), c.expected);
    }
}

TEST(CDebugStr, DebugPrintWritesTheLineThenCrLf) {
    std::vector<std::wstring> pieces;
    DebugCapture previous =
        SetDebugCapture([&](const std::wstring& piece) { pieces.push_back(piece); });
    CDebugStr::DebugPrint(L"loaded %ls: %d", L"a.png", 3);
    SetDebugCapture(previous);
    EXPECT_EQ(pieces, (std::vector<std::wstring>{L"loaded a.png: 3", L"\r\n"}));
}
