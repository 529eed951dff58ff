#pragma once
// The settings snapshot the window keeps and its workers receive as copies.
// A plain value.

#include <cstdint>
#include <string>

#include "model/ImgEvt.h"

struct ImgSettings {
    int32_t previewMode = 0;  // 1 while the settings/preview worker uses the snapshot
    int32_t effectLevel = 5;  // 0..100; higher gives smaller files of lower quality
    Operation operation = Operation::Convert;  // the window sets Operation::Zip when it starts
    std::wstring srcPath;                      // source path of the entry selected in the list
    std::wstring previewPath;                  // preview path of the selected entry
    int32_t useOutputDir = 0;                  // stays 0 in the program
    std::wstring outputDir;                    // output folder chosen by the user
    int32_t exportIndex = -1;                  // the one entry to export, or -1 for the whole list

    // previewMode and exportIndex do not take part: the settings worker uses
    // this comparison to notice changes the user made.
    bool operator==(const ImgSettings& other) const {
        return operation == other.operation && srcPath == other.srcPath &&
               previewPath == other.previewPath && effectLevel == other.effectLevel &&
               outputDir == other.outputDir && useOutputDir == other.useOutputDir;
    }
    bool operator!=(const ImgSettings& other) const { return !(*this == other); }
};
