#pragma once
// The keys of the product settings (platform/ProductSettings.h), in one place.
// A program running from the build tree lets KESTRUNE_SETTING_<KEY> override
// each (see ProductSettings.h); the installed defaults are
// in res/settings/kestrune.conf.

namespace settingkey {

// The service module: an outside module's file name and factory export
// (empty: the built-in module), the product's identity towards the app server.
inline constexpr char kServiceModule[] = "service.module";
inline constexpr char kServiceFactory[] = "service.factory";
inline constexpr char kIdentity1[] = "service.identity1";
inline constexpr char kIdentity2[] = "service.identity2";
inline constexpr char kIdentity3[] = "service.identity3";
inline constexpr char kAppKey[] = "service.appkey";
inline constexpr char kAppServer[] = "service.appserver";
// Prefix of the built-in module's named online values ("service.value.jcurl").
inline constexpr char kServiceValuePrefix[] = "service.value.";

// Web addresses; an empty one hides or skips what needs it.
inline constexpr char kWebsite[] = "web.website";
inline constexpr char kCustomerService[] = "web.customerservice";
inline constexpr char kTutorial[] = "web.tutorial";
inline constexpr char kCommunity[] = "web.community";
inline constexpr char kSignIn[] = "web.signin";

// Web views: the engine plug-in's file name (empty: no engine, views stay
// empty) and the developer tools' page for F12 (empty: the engine's own).
inline constexpr char kWebEngine[] = "web.engine";
inline constexpr char kWebInspector[] = "web.inspector";

// The advertising bar: an outside module's file name (empty: the built-in
// one) and the page the bar shows (empty: the bar is collapsed).
inline constexpr char kAdvertModule[] = "advert.module";
inline constexpr char kAdvertPage[] = "advert.page";

// Updates and crash reports.
inline constexpr char kUpdateUrl[] = "update.url";        // the update document, HTTPS
inline constexpr char kUpdateCaFile[] = "update.cafile";  // CA bundle; empty: system store
// The package download's limits in seconds (empty: the updater's defaults):
// how long it may stay below 1 KiB/s, and how long it may take in all.
inline constexpr char kUpdateStallSeconds[] = "update.stallseconds";
inline constexpr char kUpdateDeadlineSeconds[] = "update.deadlineseconds";
inline constexpr char kCrashModule[] = "crash.module";      // outside catcher; empty: built-in
inline constexpr char kLogServer[] = "crash.logserver";     // "http://host"; empty: keep reports
inline constexpr char kCrashReporter[] = "crash.reporter";  // empty: beside the program

}  // namespace settingkey
