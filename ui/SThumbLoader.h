#pragma once
// The thumbnail loader item loading uses: decodes a thumbnail file into an
// IBitmap handed around as an opaque std::shared_ptr<void>. Install it with
//   SetThumbLoader(MakeThumbLoader());   // engine/ThumbLoader.h
// and get the bitmap back in a view with BitmapFromThumb. Any thread.

#include <functional>
#include <memory>
#include <string>

#include "ui/IBitmap.h"

using SThumbLoaderFn = std::function<std::shared_ptr<void>(const std::wstring& path)>;

// A loader answering the decoded picture, or null when the file is missing or
// not a picture.
SThumbLoaderFn MakeThumbLoader();
// The bitmap behind a handle made by that loader; null for a null handle.
IBitmapPtr BitmapFromThumb(const std::shared_ptr<void>& handle);
