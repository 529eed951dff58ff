#pragma once
// Product settings: addresses of the maker's servers, module names and other
// values the program is configured with but never edits. They live in a small
// UTF-8 text file installed beside the program ("kestrune.conf"), one
// "key = value" per line, '#' starting a comment line. The environment
// variable KESTRUNE_SETTINGS names another file instead (tests use it).
//
// The file is read on every call (it is small and rarely asked), so a change
// of the environment takes effect at once. Any thread.

#include <map>
#include <string>

namespace settings {

// Keys the program reads.
inline constexpr wchar_t kUpdateUrl[] = L"update.url";        // the update document (HTTPS)
inline constexpr wchar_t kUpdateCaFile[] = L"update.caFile";  // CA bundle; empty = system store
inline constexpr wchar_t kLogServer[] = L"log.server";        // crash-report server, "http://host"
inline constexpr wchar_t kCrashModule[] = L"crash.module";    // outside crash-capture module
inline constexpr wchar_t kCrashReporter[] =
    L"crash.reporter";                                      // reporter program (default: beside us)
inline constexpr wchar_t kProductPage[] = L"product.page";  // the product's web page
inline constexpr wchar_t kCommunityPage[] = L"community.page";
inline constexpr wchar_t kDesktopOpener[] = L"desktop.opener";  // program opening an address

// The file in use: $KESTRUNE_SETTINGS, else {program folder}/kestrune.conf.
std::wstring SettingsFile();

// Every pair of the file; empty when it cannot be read.
std::map<std::wstring, std::wstring> ReadAll();

// The value of key, or fallback when the key is missing or its value empty.
std::wstring Get(const std::wstring& key, const std::wstring& fallback = {});

}  // namespace settings
