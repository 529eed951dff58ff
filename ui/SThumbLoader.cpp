#include "ui/SThumbLoader.h"

SThumbLoaderFn MakeThumbLoader() {
    return [](const std::wstring& path) -> std::shared_ptr<void> { return SResLoadFromFile(path); };
}

IBitmapPtr BitmapFromThumb(const std::shared_ptr<void>& handle) {
    // Every handle this layer makes holds an IBitmap.
    return std::static_pointer_cast<IBitmap>(handle);
}
