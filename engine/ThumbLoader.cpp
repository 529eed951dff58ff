/*
 * Holds one process-wide loader under a mutex; SetThumbLoader replaces it, LoadThumb calls a copy.
 */
#include "engine/ThumbLoader.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_loaderMutex;
ThumbLoader g_loader;  // Guarded by g_loaderMutex
}  // namespace

void SetThumbLoader(ThumbLoader loader) {
    std::lock_guard<std::mutex> lock(g_loaderMutex);
    g_loader = std::move(loader);
}

std::shared_ptr<void> LoadThumb(const std::wstring& path) {
    ThumbLoader loader;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        // The copy survives a concurrent SetThumbLoader while it runs.
        loader = g_loader;
    }
    // Decoding happens outside the lock.
    if (!loader) return {};
    return loader(path);
}
