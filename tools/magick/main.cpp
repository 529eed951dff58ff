// The camera-raw converter the program starts for Nikon raw files. It accepts
// exactly one command line:
//
//     magick mynef:SOURCE -auto-orient TARGET
//
// "mynef:" selects LibRaw, "-auto-orient" turns the picture by the orientation
// the raw file records, and TARGET is written as PNG. Exit status 0 on success,
// 1 when the file cannot be converted, 2 for any other command line.

#include <Magick++.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "engine/CameraRaw.h"

namespace {

constexpr std::string_view kRawPrefix = "mynef:";

int Usage() {
    std::fputs(
        "usage: magick mynef:SOURCE -auto-orient TARGET\n"
        "Decodes the camera-raw file SOURCE, applies its orientation and writes TARGET as PNG.\n",
        stderr);
    return 2;
}

std::string Narrow(const std::wstring& text) {
    // Error texts are built from ASCII pieces and LibRaw's or ImageMagick's
    // messages; anything outside ASCII is shown as '?'.
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) out.push_back(c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?');
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Usage();
    const std::string_view source(argv[1]);
    if (!source.starts_with(kRawPrefix) || source.size() == kRawPrefix.size()) return Usage();
    if (std::string_view(argv[2]) != "-auto-orient") return Usage();
    const std::string target(argv[3]);
    if (target.empty()) return Usage();
    const std::string sourcePath(source.substr(kRawPrefix.size()));

    Magick::InitializeMagick(argv[0]);
    Magick::Image image;
    std::wstring error;
    if (!ReadCameraRaw(FilePath::FromBytes(sourcePath), image, error)) {
        std::fprintf(stderr, "magick: %s: %s\n", sourcePath.c_str(), Narrow(error).c_str());
        return 1;
    }

    // Written beside the target and renamed into place, so a failed write never
    // leaves a half PNG under the target's name. The "png:" prefix keeps
    // ImageMagick from choosing a format from the target's own name.
    const std::string partial = target + ".part" + std::to_string(getpid());
    try {
        image.magick("PNG");
        image.write("png:" + partial);
    } catch (const std::exception& e) {
        std::remove(partial.c_str());
        std::fprintf(stderr, "magick: %s: %s\n", target.c_str(), e.what());
        return 1;
    }
    if (std::rename(partial.c_str(), target.c_str()) != 0) {
        std::remove(partial.c_str());
        std::perror(("magick: " + target).c_str());
        return 1;
    }
    return 0;
}
