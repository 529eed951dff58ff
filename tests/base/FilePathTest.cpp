#include <gtest/gtest.h>

#include <string>

#include "base/FilePath.h"

// A file name's bytes travel through the program's wide text and back without
// loss, whatever they are; only the stray bytes (not part of valid UTF-8) are
// escaped, and they read as \xNN.
TEST(FilePath, NamesRoundTripThroughWideTextAndShowStrayBytes) {
    struct Case {
        std::string bytes;
        std::wstring shown;
    } cases[] = {
        {"/photos/plain.jpg", L"/photos/plain.jpg"},
        {"/photos/caf\xC3\xA9 \xE4\xB8\xAD.png", L"/photos/caf\u00E9 \u4E2D.png"},
        {"/photos/caf\xE9.jpg", L"/photos/caf\\xE9.jpg"},      // Latin-1 é
        {"\xFF\xFEphoto.png", L"\\xFF\\xFEphoto.png"},         // never a lead byte
        {"cut \xE4\xB8.jpg", L"cut \\xE4\\xB8.jpg"},           // a sequence cut short
        {"over\xC0\xAF.jpg", L"over\\xC0\\xAF.jpg"},           // overlong '/'
        {"sur\xED\xA0\x80.jpg", L"sur\\xED\\xA0\\x80.jpg"},    // an encoded surrogate
        {"\xF0\x9F\x98\x80\x80.jpg", L"\U0001F600\\x80.jpg"},  // a stray continuation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::wstring wide = WidenFileName(c.bytes);
        std::string back;
        ASSERT_TRUE(NarrowFileName(wide, back));
        EXPECT_EQ(back, c.bytes);
        EXPECT_EQ(FilePath::FromWide(wide).Bytes(), c.bytes);
        EXPECT_EQ(FilePath::FromBytes(c.bytes).Wide(), wide);
        EXPECT_EQ(ShownFileName(wide), c.shown);
    }
    // The one failure: a code point that is neither a character nor an
    // escaped byte gives the empty path.
    for (const std::wstring& text : {std::wstring(L"a") + wchar_t(0xD800) + L".jpg",
                                     std::wstring(L"b") + wchar_t(0xDC20) + L".jpg",
                                     std::wstring(L"c") + wchar_t(0x110000) + L".jpg"}) {
        std::string bytes = "untouched";
        EXPECT_FALSE(NarrowFileName(text, bytes));
        EXPECT_EQ(bytes, "untouched");
        EXPECT_TRUE(FilePath::FromWide(text).Empty());
    }
}

TEST(FilePath, PiecesOfAPath) {
    const FilePath path = FilePath::FromBytes("/a.b/c/Photo.Final.JPG");
    EXPECT_EQ(path.LowerExtension(), "jpg");
    EXPECT_EQ(path.Folder().Bytes(), "/a.b/c/");
    EXPECT_EQ(path.Stem(), "Photo.Final");
    EXPECT_EQ(FilePath::FromBytes("/a.b/noext").LowerExtension(), "");
    EXPECT_EQ(FilePath::FromBytes("name").Folder().Bytes(), "");
    EXPECT_EQ((path.Folder() + "x.png").Bytes(), "/a.b/c/x.png");
}
