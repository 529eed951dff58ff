#include "tools/kestrune-cli/HugePageHeap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr const char* kTunable = "glibc.malloc.hugetlb";

// True when the kernel gives huge pages only to memory that asks for them.
bool HugePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(mode, line) && line.find("[madvise]") != std::string::npos;
}

}  // namespace

void RestartWithHugePageHeap(char** argv) {
    const char* current = std::getenv("GLIBC_TUNABLES");
    const std::string tunables = current ? current : "";
    if (tunables.find(kTunable) != std::string::npos || !HugePagesOnRequest()) return;
    const std::string wanted =
        (tunables.empty() ? std::string() : tunables + ":") + kTunable + "=1";
    if (::setenv("GLIBC_TUNABLES", wanted.c_str(), 1) != 0) return;
    ::execv("/proc/self/exe", argv);
    // Not restarted: go on with the heap as it is.
    if (current)
        (void)::setenv("GLIBC_TUNABLES", current, 1);
    else
        (void)::unsetenv("GLIBC_TUNABLES");
}
