#pragma once
// The never-larger rule of a batch: an image whose output came out no smaller
// than its source leaves the source's own bytes in the output folder, under
// the source's name and extension (made unique there), in place of the
// output. The window's batch and kestrune-cli both go through it
// (RunBatchImage applies it when ImgSettings::neverLarger is set).
//
// Any thread; the name reservation shares the process-wide naming mutex.

#include <cstdint>
#include <string>

// True when an output of outSize bytes is to give way to a source of
// sourceSize bytes.
inline bool OutputNotSmaller(uint64_t outSize, uint64_t sourceSize) {
    return outSize >= sourceSize;
}

// Puts a copy of the file at sourcePath in place of the output at outPath:
// under outPath itself when the extensions agree (the output's name already
// is the source's name made unique), otherwise under the source's name made
// unique beside it, the output then removed. The copy is made under a name of
// its own first, so a failed copy leaves the output as it was. On success
// outPath and outSize name the copy; false (nothing changed) when it cannot
// be made.
bool KeepSourceBytes(const std::wstring& sourcePath, std::wstring& outPath, uint64_t& outSize);
