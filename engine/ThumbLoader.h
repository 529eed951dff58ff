#pragma once
// The hook through which item loading turns a thumbnail file into the window
// layer's bitmap. The window layer installs a loader at start-up; without one
// (the command-line tool, the engine tests) LoadThumb returns an empty
// pointer. Any thread.

#include <functional>
#include <memory>
#include <string>

// Loads a thumbnail bitmap from a file; the result is opaque below the window
// layer, which knows its real type.
using ThumbLoader = std::function<std::shared_ptr<void>(const std::wstring& path)>;
void SetThumbLoader(ThumbLoader loader);
std::shared_ptr<void> LoadThumb(const std::wstring& path);
