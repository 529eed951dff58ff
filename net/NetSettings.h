#pragma once
// The product settings net/ reads (platform/ProductSettings.h): their keys in
// one place. Each can be overridden by KESTRUNE_SETTING_<KEY>.

namespace netsettings {

inline constexpr char kUpdateUrl[] = "update.url";          // the update document, HTTPS
inline constexpr char kUpdateCaFile[] = "update.cafile";    // CA bundle; empty: system store
inline constexpr char kCrashModule[] = "crash.module";      // outside catcher; empty: built-in
inline constexpr char kLogServer[] = "crash.logserver";     // "http://host"; empty: keep reports
inline constexpr char kCrashReporter[] = "crash.reporter";  // empty: beside the program
inline constexpr char kDownloadPage[] = "web.website";      // shown when the updater cannot install

}  // namespace netsettings
