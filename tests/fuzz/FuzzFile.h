#pragma once
// The fuzzers' one scratch file: the input written to a private folder under
// a name with the extension the first byte picks, so that the engine reads
// it as it reads a user's file.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

inline const std::string& FuzzDir() {
    static const std::string dir = [] {
        std::string pattern = "/tmp/kestrune-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        setenv("XDG_DATA_HOME", pattern.c_str(), 1);
        return pattern;
    }();
    return dir;
}

inline std::string WriteFuzzFile(const uint8_t* data, size_t size, const char* const* exts,
                                 size_t extCount) {
    const char* ext = size > 0 ? exts[data[0] % extCount] : exts[0];
    const std::string path = FuzzDir() + "/input." + ext;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size > 1)
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    return path;
}
