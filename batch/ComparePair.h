#pragma once
// What the compare window shows of one list entry: the result a run with the
// given settings would write for it, made the batch's own way
// (CompressReserved) but in a scratch folder instead of the output folder,
// both pictures' pixels and both file sizes. The similarity of the two is a
// second step, so that the pictures can show before the score.
//
// Threads: any (the compare worker); nothing is shared. The pair is a value
// the caller owns; its scratch folder is removed by DropComparePair.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/PngQuantizer.h"
#include "model/ImgItem.h"
#include "model/ImgSettings.h"

struct ComparePair {
    std::wstring sourcePath;     // the picture compared: the entry's source
    std::wstring scratchFolder;  // holds the result; empty when none was made
    std::wstring resultPath;     // the result written there; empty when none
    uint64_t sourceBytes = 0;    // the file the user added
    uint64_t resultBytes = 0;    // what a run would write
    RgbaPicture source;          // decoded pixels; empty when not decoded
    RgbaPicture result;
    std::wstring error;  // why there is no result to show; empty when there is
    bool Ok() const { return error.empty(); }
};

// Makes the result of `entry` (loaded) at settings.effectLevel with the
// never-larger and location options of `settings`, under a new folder in
// `scratchRoot`, and decodes both pictures. The output folder, the structure
// option and the list are not used.
ComparePair MakeComparePair(const ImgItem& entry, const ImgSettings& settings,
                            const std::wstring& scratchRoot);

// The SSIM of the pair's result against its source (ImageSimilarity.h),
// from the files as written; none, with the reason in error, when either
// cannot be read.
std::optional<double> ScoreComparePair(const ComparePair& pair, std::wstring* error = nullptr);

// Removes the pair's scratch folder and everything in it.
void DropComparePair(const ComparePair& pair);
