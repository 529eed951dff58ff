/*
 * Routes every debug piece through one mutex. A piece goes to the installed capture if there is
 * one, else to standard error when KESTRUNE_DEBUG is set.
 */
#include "base/DebugSink.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "base/Text.h"

namespace {
std::mutex g_sinkMutex;
DebugCapture g_capture;  // Guarded by g_sinkMutex
}  // namespace

DebugCapture SetDebugCapture(DebugCapture capture) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    std::swap(g_capture, capture);
    return capture;
}

void WriteDebugText(const std::wstring& piece) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_capture) {
        g_capture(piece);
        return;
    }
    if (!std::getenv("KESTRUNE_DEBUG")) return;
    std::string bytes;
    // Text that cannot be converted to UTF-8 is written as a single "?".
    if (!Unicode2Utf8(piece, bytes)) bytes.assign(1, '?');
    std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}
