#pragma once
// The kinds of list-level events and of image operations. The numbers are
// shared: queue events and operation kinds travel in one integer field of the
// window's messages, and the name suffixes of written files follow the
// operation kind.

#include <cstdint>

// Jobs of the list's event queue.
enum class EventKind : int32_t {
    Load = 0,
    Run = 2,
    Clear = 3,
    Exit = 4,
};

// What a run does to each image.
enum class Operation : int32_t {
    Zip = 5,  // compress: the only operation this program runs
    Beautify = 6,
    Resize = 7,
    Watermark = 8,
    Convert = 9,
};

// Whether a unique output name carries the operation's suffix ("_zip").
enum class OutputNaming { Plain, WithSuffix };
