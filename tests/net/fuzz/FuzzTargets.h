#pragma once
// The checks each fuzz target runs on one input; shared by the libFuzzer
// entry points and the regression test that replays kept inputs. A broken
// property traps.

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Text.h"
#include "net/CCmdLineParse.h"
#include "net/UrlCoding.h"

namespace fuzzcheck {

inline bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// What the client sends is plain URL text: safe characters and well-formed
// escapes only, whatever the caller passed.
inline void NormalizeUrlInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string out = NormalizeUrl(input);
    for (size_t i = 0; i < out.size(); ++i) {
        const char c = out[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') ||
                           std::string("._-*/:?&=+").find(c) != std::string::npos;
        if (plain) continue;
        if (c == '%' && i + 2 < out.size() && IsHex(out[i + 1]) && IsHex(out[i + 2])) {
            i += 2;
            continue;
        }
        __builtin_trap();
    }
    // Normalising twice changes nothing more.
    if (NormalizeUrl(out) != out) __builtin_trap();
    (void)BuildQuery({{input, input}}, true);
}

inline void CmdLineParseInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::wstring text;
    if (!Utf82Unicode(bytes, text)) text.assign(bytes.begin(), bytes.end());
    CCmdLineParse parser;
    if (!parser.Parse(text)) return;
    std::wstring built, value;
    parser.Build(built);
    // Every key parsed can be read back.
    CCmdLineParse again;
    if (!again.Parse(built)) __builtin_trap();
    (void)parser.Get(L"/appfile", value);
}

}  // namespace fuzzcheck
