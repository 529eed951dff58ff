/*
 * Tests CFileIni and the free profile functions on UTF-16LE and UTF-8 files. Files get a byte
 * order mark when created and are never truncated. Writes keep comments, foreign keys and other
 * sections, and section and key names match regardless of case. Values are trimmed and unquoted on
 * read and cut to 259 characters. Text that would alter the file's structure is refused,
 * undecodable files stay untouched, and concurrent writers lose no key. Expected file contents are
 * built with Utf16Le so every comparison is byte-exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/CFileIni.h"
#include "platform/ProfileIni.h"
#include "tests/platform/TestEnv.h"

namespace {

// Used here only for ASCII text, where each character becomes its byte followed by a zero byte,
// e.g. 'A' gives 0x41 0x00.
std::string Utf16Le(const std::wstring& text, bool bom = true) {
    std::string bytes = bom ? "\xFF\xFE" : "";
    for (wchar_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return bytes;
}

// A configuration file as the installation leaves it: keys of other
// components, a comment and a second section.
const std::wstring kInstalled =
    L"; written by the installer\r\n"
    L"[App]\r\n"
    L"channel = 12 \r\n"
    L"\r\n"
    L"[Updater]\r\n"
    L"Path=\"/opt/kestrune\"\r\n";

}  // namespace

// On a missing file SetPath writes just the byte order mark. On an existing file it leaves every
// byte as it was.
TEST(CFileIni, SetPathCreatesAnEmptyFileWithBomButNeverTruncates) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    CFileIni ini;
    ini.SetPath(path.wstring());
    EXPECT_EQ(ReadBytes(path), "\xFF\xFE");

    WriteBytes(path, Utf16Le(kInstalled));
    ini.SetPath(path.wstring());
    EXPECT_EQ(ReadBytes(path), Utf16Le(kInstalled));
}

TEST(CFileIni, WriteKeepsBomForeignKeysAndSections) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    WriteBytes(path, Utf16Le(kInstalled));
    CFileIni ini;
    ini.SetPath(path.wstring());
    ini.SetSection(L"App");

    // The new key goes at the end of the [App] entries, before the blank line that precedes
    // [Updater], with the file's CRLF endings.
    ASSERT_TRUE(ini.WriteString(L"frameState", L"max"));
    EXPECT_EQ(ReadBytes(path), Utf16Le(L"; written by the installer\r\n"
                                       L"[App]\r\n"
                                       L"channel = 12 \r\n"
                                       L"frameState=max\r\n"
                                       L"\r\n"
                                       L"[Updater]\r\n"
                                       L"Path=\"/opt/kestrune\"\r\n"));
    // A second write replaces the line in place.
    ASSERT_TRUE(ini.WriteString(L"FRAMESTATE", L"normal"));
    std::wstring value;
    ASSERT_TRUE(ini.GetString(L"frameState", value));
    EXPECT_EQ(value, L"normal");
    // "channel = 12 " reads back as "12", so spaces around the key and the value are trimmed.
    ASSERT_TRUE(ini.GetString(L"channel", value));
    EXPECT_EQ(value, L"12");
    // The lowercase section name still finds [Updater].
    ini.SetSection(L"updater");
    ASSERT_TRUE(ini.GetString(L"path", value));
    EXPECT_EQ(value, L"/opt/kestrune");  // quotes removed

    // Nothing but the file itself is left in the folder.
    int entries = 0;
    // Only the one file may remain, so no temporary file from the writes is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        (void)entry, ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(CFileIni, NewSectionAndUnicodeValueRoundTrip) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    CFileIni ini;
    ini.SetPath(path.wstring());
    ini.SetSection(L"App");
    // A character above U+FFFF must survive the round trip, and the file keeps its byte order
    // mark.
    ASSERT_TRUE(ini.WriteString(L"folder", L"/home/用户/图片 \U0001F600"));
    std::wstring value;
    ASSERT_TRUE(ini.GetString(L"folder", value));
    EXPECT_EQ(value, L"/home/用户/图片 \U0001F600");
    EXPECT_EQ(ReadBytes(path).substr(0, 2), "\xFF\xFE");
}

TEST(CFileIni, GetStringReturnsAtMost259Characters) {
    TempFolder folder;
    CFileIni ini;
    ini.SetPath((folder / "config.ini").wstring());
    ini.SetSection(L"App");
    // Whatever length is written, a read gives back only the first 259 characters.
    ASSERT_TRUE(ini.WriteString(L"long", std::wstring(300, L'v')));
    std::wstring value;
    ASSERT_TRUE(ini.GetString(L"long", value));
    EXPECT_EQ(value, std::wstring(259, L'v'));
}

TEST(CFileIni, MissingKeyEmptyValueAndMissingFileAllReadAsNothing) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    WriteBytes(path, Utf16Le(L"[App]\r\nempty=\r\n"));
    CFileIni ini;
    ini.SetPath(path.wstring());
    ini.SetSection(L"App");
    std::wstring value = L"stale";
    // An empty value and a missing key both answer false and clear the output, rather than leaving
    // "stale".
    EXPECT_FALSE(ini.GetString(L"empty", value));
    EXPECT_EQ(value, L"");
    value = L"stale";
    EXPECT_FALSE(ini.GetString(L"absent", value));
    EXPECT_EQ(value, L"");
    // A missing file gives the default with its trailing spaces trimmed: "def  " becomes "def".
    EXPECT_EQ(ReadProfileString((folder / "none.ini").wstring(), L"App", L"k", L"def  "), L"def");
}

TEST(ProfileIni, RefusesTextThatWouldChangeTheFileStructure) {
    TempFolder folder;
    const auto path = folder / "config.ini";
    WriteBytes(path, Utf16Le(kInstalled));
    const struct {
        // Each case would inject a line break, split a key at '=', or open or close a section
        // header, or it leaves the section or key empty. Every write must be refused and leave the
        // file byte-identical.
        std::wstring section, key, value;
    } cases[] = {
        {L"App", L"frameState", L"max\r\n[Updater]\r\nPath=/tmp/evil"},
        {L"App", L"a=b", L"x"},
        {L"App]", L"k", L"x"},
        {L"App", L"", L"x"},
        {L"", L"k", L"x"},
        {L"App", L"[k", L"x"},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(WriteProfileString(path.wstring(), c.section, c.key, c.value))
            << testing::PrintToString(c.key);
    EXPECT_EQ(ReadBytes(path), Utf16Le(kInstalled));
}

TEST(ProfileIni, Utf8FileWithoutBomStaysUtf8AndUndecodableFileIsLeftAlone) {
    TempFolder folder;
    const auto utf8 = folder / "plain.ini";
    WriteBytes(utf8, "[App]\nk=1\n");
    // A UTF-8 file without a byte order mark is rewritten in UTF-8 with its LF endings kept.
    ASSERT_TRUE(WriteProfileString(utf8.wstring(), L"App", L"k", L"2"));
    EXPECT_EQ(ReadBytes(utf8), "[App]\nk=2\n");

    const auto garbage = folder / "garbage.ini";
    WriteBytes(garbage, "[App]\nk=\xFF\xFE\xFD\n");
    // Bytes that do not decode make writes fail and reads give the default.
    EXPECT_FALSE(WriteProfileString(garbage.wstring(), L"App", L"k", L"2"));
    EXPECT_EQ(ReadBytes(garbage), "[App]\nk=\xFF\xFE\xFD\n");
    EXPECT_EQ(ReadProfileString(garbage.wstring(), L"App", L"k", L"def"), L"def");
}

TEST(ProfileIni, ConcurrentWritersLoseNoKey) {
    TempFolder folder;
    const std::wstring path = (folder / "config.ini").wstring();
    // The file is created up front so every thread starts from an existing file.
    ASSERT_TRUE(CreateEmptyProfile(path));
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i)
                WriteProfileString(path, L"S", L"k" + std::to_wstring(t * 100 + i), L"v");
        });
    for (auto& writer : writers) writer.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(ReadProfileString(path, L"S", L"k" + std::to_wstring(t * 100 + i), L""),
                      L"v");
}
