/*
 * Passes window texts through an optional translation hook held in an atomic, decodes the hook's
 * UTF-8 answer to wide text, and fills numbered place holders.
 */
#include "base/Tr.h"

#include <atomic>

#include "base/Text.h"

namespace {
std::atomic<TrHook> g_hook{nullptr};
}

void SetTrHook(TrHook hook) { g_hook.store(hook); }

std::wstring TrText(const char* context, const char* sourceUtf8) {
    const TrHook hook = g_hook.load();
    // Without a hook, the literal itself is decoded.
    return Utf82Unicode(hook ? hook(context, sourceUtf8) : std::string(sourceUtf8));
}

std::wstring TrTextOf(const char* context, const std::wstring& source) {
    const TrHook hook = g_hook.load();
    if (!hook) return source;
    return Utf82Unicode(hook(context, Unicode2Utf8(source).c_str()));
}

std::wstring TrArg(std::wstring text, const std::wstring& value) {
    wchar_t lowest = L'9' + 1;
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] < lowest) lowest = text[i + 1];
    // No place holder "%1" to "%9" was found.
    if (lowest > L'9') return text;
    const std::wstring holder{L'%', lowest};
    // Searching resumes after the inserted value, so a value that contains the place holder is not
    // replaced again.
    for (size_t at = text.find(holder); at != std::wstring::npos;
         at = text.find(holder, at + value.size()))
        text.replace(at, 2, value);
    return text;
}
