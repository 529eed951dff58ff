#include "engine/MagickSetup.h"

#include <Magick++.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "base/Text.h"
#include "platform/BuildTree.h"
#include "platform/CAppPath.h"

#ifndef KESTRUNE_MAGICK_POLICY_SOURCE_DIR
#define KESTRUNE_MAGICK_POLICY_SOURCE_DIR ""
#endif

namespace {

std::once_flag g_once;
bool g_ready = false;
std::wstring g_error;
// Set once by PrepareProcessForImages, on the main thread before any other
// thread exists, and only read after.
bool g_prepared = false;
std::string g_tempDir;
std::string g_policyDir;

// The name of the folder beside the program that holds policy.xml.
constexpr const char* kPolicyFolder = "magick-config";

bool IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramDir() {
    char buf[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0) return {};
    std::string exe(buf, static_cast<size_t>(n));
    auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// Beside the program first (installed), then the install tree's share
// folder, then the source tree (only for a program running from the build).
std::string FindPolicyDir() {
    std::string exeDir = ProgramDir();
    const std::string candidates[] = {
        exeDir.empty() ? std::string() : exeDir + "/" + kPolicyFolder,
        exeDir.empty() ? std::string() : exeDir + "/../share/kestrune/" + kPolicyFolder,
        RunsFromBuildTree() ? KESTRUNE_MAGICK_POLICY_SOURCE_DIR : "",
    };
    for (const auto& dir : candidates) {
        if (!dir.empty() && IsFile(dir + "/policy.xml")) return dir;
    }
    return {};
}

// Creates the data folder if needed (every missing level) and the private
// temp folder with mode 0700; an existing folder must be a real folder (not a
// link) that belongs to us.
bool MakePrivateDir(const std::string& dir, std::wstring& error) {
    std::string path = dir;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = L"cannot create the image library's temp folder " + Utf82Unicode(path);
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) {
        error = L"the image library's temp folder is not a private folder: " + Utf82Unicode(path);
        return false;
    }
    if ((st.st_mode & 0777) != 0700 && ::chmod(path.c_str(), 0700) != 0) {
        error = L"cannot make the image library's temp folder private: " + Utf82Unicode(path);
        return false;
    }
    return true;
}

bool Refused(MagickCore::PolicyDomain domain, const char* pattern) {
    return MagickCore::IsRightsAuthorized(domain, MagickCore::ReadPolicyRights, pattern) ==
           MagickCore::MagickFalse;
}

// Every decode allocates a pixel cache of 8 bytes per pixel (66 MB for a 4K
// picture). By default each one is a fresh mmap, unmapped again when the image
// goes, so every image pays for its pages twice over in page faults: measured
// at about 40% of the whole JPEG pipeline. Served from the heap and kept there
// between images, the same memory is reused. Peak use does not change; up to
// kKeepFreeBytes of freed memory stays with the process between images.
//
// The batch and the estimator decode on worker threads. A worker's own malloc
// arena cannot grow past 64 MB and maps anything larger afresh whatever
// M_MMAP_MAX says, so every thread shares the one main heap: the image
// library's allocations are few and large, and the lock is never contended
// for long.
void KeepImageMemoryBetweenImages() {
    constexpr int kKeepFreeBytes = 512 * 1024 * 1024;
    constexpr int kGrowthPadBytes = 64 * 1024 * 1024;
    (void)::mallopt(M_ARENA_MAX, 1);
    (void)::mallopt(M_MMAP_MAX, 0);
    (void)::mallopt(M_TRIM_THRESHOLD, kKeepFreeBytes);
    (void)::mallopt(M_TOP_PAD, kGrowthPadBytes);
}

void Start() {
    if (!g_prepared) {
        g_error =
            L"the process was not prepared for the image library "
            L"(PrepareProcessForImages at the top of main)";
        return;
    }
    if (g_tempDir.empty()) {
        g_error = L"no data folder for the image library's temporary files";
        return;
    }
    if (!MakePrivateDir(g_tempDir, g_error)) return;
    if (g_policyDir.empty()) {
        g_error = L"the image library's security policy (policy.xml) was not found";
        return;
    }
    Magick::InitializeMagick(nullptr);

    std::wstring reason;
    if (!MagickPolicyInForce(&reason)) {
        g_error = L"the image library's security policy is not in force (" + reason + L")";
        return;
    }
    g_ready = true;
}

}  // namespace

void PrepareProcessForImages() {
    if (g_prepared) return;
    g_prepared = true;
    if (!Unicode2Utf8(CAppPath::GetMagickTempDir(), g_tempDir)) g_tempDir.clear();
    g_policyDir = FindPolicyDir();
    // The library reads these once, as it starts: its temporary files go to
    // our private folder, and our security policy comes first on its
    // configuration path.
    if (!g_tempDir.empty()) ::setenv("MAGICK_TEMPORARY_PATH", g_tempDir.c_str(), 1);
    if (!g_policyDir.empty()) ::setenv("MAGICK_CONFIGURE_PATH", g_policyDir.c_str(), 1);
    // The program runs images side by side on its own threads (batch,
    // estimator, loader), and the library's few parallel steps are short: its
    // worker threads spent more time spinning between them than they saved
    // (about a tenth of the CPU time of a batch). One thread per image
    // operation, unless the user asked for another count.
    (void)::setenv("MAGICK_THREAD_LIMIT", "1", 0);
    KeepImageMemoryBetweenImages();
}

bool StartImageLibrary() {
    std::call_once(g_once, Start);
    return g_ready;
}

bool ImageLibraryReady() { return StartImageLibrary(); }

std::wstring ImageLibraryError() {
    StartImageLibrary();
    return g_error;
}

std::string MagickPolicyDir() { return g_policyDir; }

bool MagickPolicyInForce(std::wstring* reason) {
    auto fail = [&](const std::wstring& why) {
        if (reason) *reason = why;
        return false;
    };
    using MagickCore::CoderPolicyDomain;
    using MagickCore::PathPolicyDomain;
    // Every coder the policy file blocks, so that a policy lacking any of
    // its lines (or one of the user's that allows it again) is refused.
    for (const char* coder :
         {"URL", "HTTP", "HTTPS", "FTP",   "FILE",    "EPHEMERAL", "MPR",    "MPRI", "MSL",
          "MVG", "TEXT", "TXT",   "LABEL", "CAPTION", "PANGO",     "INLINE", "DATA", "SHOW",
          "WIN", "X",    "PS",    "PS2",   "PS3",     "EPS",       "EPSF",   "EPSI", "EPI",
          "EPT", "PDF",  "PDFA",  "AI",    "XPS",     "PCL"}) {
        if (!Refused(CoderPolicyDomain, coder))
            return fail(L"coder " + Utf82Unicode(coder) + L" allowed");
    }
    if (!Refused(PathPolicyDomain, "@/tmp/list")) return fail(L"indirect names (@*) allowed");
    if (!Refused(PathPolicyDomain, "|ls")) return fail(L"piped names (|*) allowed");
    if (!Refused(MagickCore::DelegatePolicyDomain, "*")) return fail(L"outside programs allowed");

    // The limits must be ours, not "unlimited" or a larger system value.
    if (MagickCore::GetMagickResourceLimit(MagickCore::WidthResource) > 65536 ||
        MagickCore::GetMagickResourceLimit(MagickCore::HeightResource) > 65536 ||
        MagickCore::GetMagickResourceLimit(MagickCore::ListLengthResource) > 256)
        return fail(L"resource limits not set");

    // And a real read through the library: a tiny script must be refused.
    try {
        static const char script[] = "push graphic-context\nviewbox 0 0 1 1\npop graphic-context\n";
        Magick::Blob blob(script, sizeof(script) - 1);
        Magick::Image image;
        image.magick("MVG");
        image.read(blob);
        return fail(L"a script was read");
    } catch (const Magick::ErrorPolicy&) {
        return true;
    } catch (const std::exception& e) {
        return fail(L"unexpected answer: " + Utf82Unicode(e.what()));
    }
}
