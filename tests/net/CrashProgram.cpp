// A program that crashes on purpose, for the crash-capture tests:
//   net_crash_program segv|abort|terminate|quiet|idle
// It loads the catcher as the program does, registers the upload observer
// (except "quiet", which registers none), sets the identity and crashes
// ("idle" prints "ready" and waits for a signal instead).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "net/CBLLDumpCatchUpload.h"
#include "net/CCatchHelperDll.h"
#include "net/CCrashCatcher.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    CCatchHelperDll catcher;
    CBLLDumpCatchUpload upload;
    if (std::strcmp(argv[1], "quiet") != 0 && !catcher.registerObserver(&upload)) return 3;
    crashcatch::SetIdentity(L"MC-1", L"u7", L"vi=3.4.6&x");

    if (std::strcmp(argv[1], "idle") == 0) {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
        for (;;) pause();
    }
    if (std::strcmp(argv[1], "abort") == 0) std::abort();
    if (std::strcmp(argv[1], "terminate") == 0) throw std::runtime_error("boom in a test");
    // A real invalid access at an address the compiler cannot know.
    volatile int* bad = reinterpret_cast<volatile int*>(std::strtoul("16", nullptr, 10));
    *bad = 1;
    return 0;
}
