// A service module whose factory corrupts the heap the common way: the same
// block freed twice, which the C library detects inside free() while it holds
// its allocator lock, and aborts.

#include <cstdlib>

#include "platform/IServiceExport.h"

namespace {

// Through a volatile pointer: the compiler may neither see nor drop the
// second free.
void (*volatile g_free)(void*) = std::free;

}  // namespace

extern "C" __attribute__((visibility("default"))) IServiceExport* CreateDoubleFree() {
    void* block = std::malloc(4000);
    void* volatile keepsTheBlockFromTheTop = std::malloc(64);
    (void)keepsTheBlockFromTheTop;
    g_free(block);
    g_free(block);
    return nullptr;
}
