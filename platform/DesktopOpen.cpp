#include "platform/DesktopOpen.h"

#include <mutex>
#include <utility>

#include "platform/Spawn.h"

namespace {

std::mutex g_openerMutex;
DesktopOpener g_opener;  // Guarded by g_openerMutex

bool OpenWithXdg(const std::wstring& pathOrAddress) {
    if (pathOrAddress.empty()) return false;
    // "--" is not understood by xdg-open; a leading '-' would read as an
    // option, so such a relative path is made explicit.
    std::wstring target = pathOrAddress;
    if (target[0] == L'-') target = L"./" + target;
    return StartProgram({L"xdg-open", target}, SpawnOutput::Hidden) == 0;
}

}  // namespace

bool OpenInDesktop(const std::wstring& pathOrAddress) {
    DesktopOpener opener;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        opener = g_opener;
    }
    return opener ? opener(pathOrAddress) : OpenWithXdg(pathOrAddress);
}

DesktopOpener SetDesktopOpener(DesktopOpener opener) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    return std::exchange(g_opener, std::move(opener));
}
