#pragma once
// The data of a WM_COPYDATA message (lParam points to it): an id, a size in
// bytes and the bytes. The bytes belong to the sender and live until the
// send returns.

#include <cstdint>

struct SCopyData {
    std::uintptr_t id = 0;
    std::uint32_t size = 0;
    const void* data = nullptr;
};
