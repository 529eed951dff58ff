// kestrune-install-data: what an installer does for the user who runs it.
// Creates the data folder with an empty UTF-16LE config.ini (BOM only) and the
// temp folder, which the program expects to find and never creates itself.
// Existing files are left as they are.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/Text.h"
#include "platform/CAppPath.h"
#include "platform/CFileIni.h"

namespace {

bool MakeDirs(const std::string& path) {
    std::string built;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        built = path.substr(0, slash);
        if (!built.empty() && mkdir(built.c_str(), 0755) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "kestrune-install-data: cannot create %s: %s\n", built.c_str(),
                         std::strerror(errno));
            return false;
        }
        start = slash + 1;
    }
    return true;
}

}  // namespace

constexpr char kUsage[] =
    "Usage: kestrune-install-data [--help]\n"
    "Creates Kestrune's data folder for the user who runs it ($XDG_DATA_HOME/Kestrune, else\n"
    "~/.local/share/Kestrune) with an empty config.ini and its temp folder. An existing\n"
    "config.ini and everything else already there are kept as they are.\n";

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "kestrune-install-data: unknown argument '%s'\n%s", arg.c_str(),
                     kUsage);
        return 2;
    }
    const std::wstring dataDir = CAppPath::GetDataDir();
    if (CAppPath::GetLocalAppDataDir().empty()) {
        std::fprintf(stderr, "kestrune-install-data: neither XDG_DATA_HOME nor HOME is set\n");
        return 1;
    }
    if (!MakeDirs(Unicode2Utf8(dataDir)) || !MakeDirs(Unicode2Utf8(CAppPath::GetTempDir())))
        return 1;

    // Creates config.ini only where there is none (an exclusive create): what
    // the program and its other parts keep there stays.
    CFileIni ini;
    ini.SetPath(CAppPath::GetConfigFile());
    struct stat st {};
    if (stat(Unicode2Utf8(CAppPath::GetConfigFile()).c_str(), &st) != 0) {
        std::fprintf(stderr, "kestrune-install-data: cannot create %s\n",
                     Unicode2Utf8(CAppPath::GetConfigFile()).c_str());
        return 1;
    }
    std::printf("Kestrune data folder ready: %s\n", Unicode2Utf8(dataDir).c_str());
    return 0;
}
