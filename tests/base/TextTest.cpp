/*
 * Tests the text conversions between UTF-8, wide text and the locale's multibyte set. Each
 * conversion reports failure by returning false, leaving its output untouched and writing an error
 * text that starts with the failing function's name. ScopedLocale sets LC_ALL for one test and
 * restores it afterwards. This lets the locale conversions be checked both under a UTF-8 locale
 * and under "C".
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/Text.h"

namespace {

// Points the locale's character set at `locale` for one test.
class ScopedLocale {
public:
    explicit ScopedLocale(const char* locale) {
        // Remembers whether LC_ALL was set at all, so the destructor can unset it again rather
        // than leave it empty.
        if (const char* old = std::getenv("LC_ALL")) m_old = old, m_had = true;
        setenv("LC_ALL", locale, 1);
    }
    ~ScopedLocale() {
        if (m_had)
            setenv("LC_ALL", m_old.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

private:
    std::string m_old;
    bool m_had = false;
};

const std::string kChineseUtf8 = "\xE4\xB8\xAD";  // U+4E2D

}  // namespace

TEST(Text, Utf8RoundTripsEveryPlane) {
    // One character each of 1, 2, 3 and 4 UTF-8 bytes.
    const std::wstring wide = L"a\u00E9\u4E2D\U0001F600";
    std::string narrow;
    ASSERT_TRUE(Unicode2Utf8(wide, narrow));
    EXPECT_EQ(narrow, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
    std::wstring back;
    ASSERT_TRUE(Utf82Unicode(narrow, back));
    EXPECT_EQ(back, wide);
}

TEST(Text, EmptyInputConvertsToEmptyOutput) {
    std::wstring wide = L"stale";
    // Empty input succeeds and overwrites the stale output with empty.
    EXPECT_TRUE(Utf82Unicode("", wide));
    EXPECT_EQ(wide, L"");
}

TEST(Text, MalformedUtf8FailsAndLeavesOutputUntouched) {
    const std::string cases[] = {
        "\xE4",              // truncated sequence
        "\xC0\xAF",          // overlong '/'
        "\xED\xA0\x80",      // encoded surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "a\x80",             // stray continuation byte
    };
    for (const std::string& bytes : cases) {
        std::wstring out = L"kept";
        std::wstring error;
        EXPECT_FALSE(Utf82Unicode(bytes, out, &error)) << testing::PrintToString(bytes);
        EXPECT_EQ(out, L"kept");
        EXPECT_EQ(error.rfind(L"Err:Utf82Unicode,无法获取转换大小,", 0), 0u) << error;
        // The one-argument overload returns empty text when conversion fails.
        EXPECT_EQ(Utf82Unicode(bytes), L"");
    }
}

TEST(Text, WideTextThatIsNotUnicodeFailsToEncode) {
    // 0xD800 is a lone surrogate and 0x110000 is above the last code point; neither can be
    // encoded.
    for (wchar_t bad : {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)}) {
        std::string out = "kept";
        std::wstring error;
        EXPECT_FALSE(Unicode2Utf8(std::wstring(1, bad), out, &error));
        EXPECT_EQ(out, "kept");
        EXPECT_EQ(error.rfind(L"Err:Unicode2Utf8,", 0), 0u);
    }
}

TEST(Text, LocaleConversionsFollowTheEnvironment) {
    {
        ScopedLocale utf8("C.UTF-8");
        // Under C.UTF-8 the locale's multibyte text is UTF-8, so the two Utf8/Acsi conversions
        // give back the same bytes.
        EXPECT_EQ(Acsi2WideByte(kChineseUtf8), L"\u4E2D");
        EXPECT_EQ(WideByte2Acsi(L"\u4E2D"), kChineseUtf8);
        EXPECT_EQ(Utf82Acsi(kChineseUtf8), kChineseUtf8);
        EXPECT_EQ(Acsi2Utf8(kChineseUtf8), kChineseUtf8);
    }
    // Under "C" a non-ASCII character cannot be converted either way, but plain ASCII still can.
    ScopedLocale ascii("C");
    std::string out = "kept";
    std::wstring error;
    EXPECT_FALSE(WideByte2Acsi(L"\u4E2D", out, &error));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(error.rfind(L"Err:WideByte2Acsi,无法获取转换大小,", 0), 0u) << error;
    std::wstring wide = L"kept";
    EXPECT_FALSE(Acsi2WideByte(kChineseUtf8, wide, &error));
    EXPECT_EQ(wide, L"kept");
    EXPECT_EQ(Acsi2WideByte("plain"), L"plain");
}

TEST(Text, CompositeStopsAtTheFirstFailingStep) {
    ScopedLocale ascii("C");
    std::wstring error;
    std::string out = "kept";
    // Utf82Acsi goes through wide text: the error prefix shows which step failed, a bad UTF-8 byte
    // in the first case and the locale encoding in the second.
    EXPECT_FALSE(Utf82Acsi("\xE4", out, &error));
    EXPECT_EQ(error.rfind(L"Err:Utf82Unicode,", 0), 0u) << error;
    EXPECT_FALSE(Utf82Acsi(kChineseUtf8, out, &error));
    EXPECT_EQ(error.rfind(L"Err:WideByte2Acsi,", 0), 0u) << error;
    EXPECT_EQ(out, "kept");
}

TEST(Text, IsUtf8Text) {
    const struct {
        std::string bytes;
        bool expected;
    } cases[] = {
        {"abc", false},  // pure ASCII does not count
        {"", false},
        {kChineseUtf8, true},
        {"x" + kChineseUtf8 + "y", true},
        {"\xE4", false},  // sequence still open at the end
        {"\x80", false},  // continuation byte first
        {"\xE4\xB8"
         "a",
         false},  // ASCII where a continuation belongs
        {"\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsUtf8Text(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}
