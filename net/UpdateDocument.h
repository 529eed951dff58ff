#pragma once
// The update document: a small JSON text at the configured update address
// (setting update.url, HTTPS only) that states the latest published version
// and where its package is:
//
//   {"version":"3.5.0","ForceUpdate":0,"url":"https://…/kestrune-3.5.0",
//    "sha256":"<64 hex digits>","size":1234567,"page":"https://…/download"}
//
// "url" is the package (the new program file), "sha256" and "size" what it
// must hash to and weigh, "page" the download page for people (optional).
// Any thread.

#include <cstdint>
#include <string>

struct UpdateDocument {
    std::wstring version;
    std::wstring forceUpdate;  // decimal text, "0" when absent
    std::wstring packageUrl;
    std::string sha256;  // lower-case hex
    uint64_t size = 0;
    std::wstring page;
};

// Parses and checks a document: version present, package url http(s),
// sha256 64 hex digits, size above 0, page empty or http(s). False with a
// reason in error otherwise.
bool ParseUpdateDocument(const std::string& json, UpdateDocument& out, std::wstring& error);

// Reads the document at url (https only; caFile empty = the system store)
// with the given total time-out. False with a reason in error when it cannot
// be read or is not a valid document.
bool FetchUpdateDocument(const std::wstring& url, const std::wstring& caFile, int32_t timeoutMs,
                         UpdateDocument& out, std::wstring& error);

// The error of a check where no update address is configured: not a network
// fault, and never shown as one.
inline constexpr wchar_t kNoUpdateSourceError[] = L"Error:未配置更新地址";

// The same from the product settings (update.url, update.cafile); false with
// kNoUpdateSourceError when no update address is configured.
bool FetchConfiguredUpdateDocument(int32_t timeoutMs, UpdateDocument& out, std::wstring& error);
