#pragma once
// Size limits every decoder of the engine checks from the image header,
// before any pixel memory is allocated.

#include <cstdint>

// 200 megapixels: above the largest camera sensors in use (about 150 MP),
// far below what a forged header can declare. Decoding at this size takes up
// to 1.6 GB in the image library's 16-bit pixel cache.
constexpr uint64_t kMaxImagePixels = 200'000'000;

// True when a width x height image may be decoded.
constexpr bool ImageSizeAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= kMaxImagePixels / height;
}
