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
    // A result that would not be smaller leaves the source's bytes (its name
    // and extension) in the output folder instead.
    bool neverLarger = false;
    // Images added with a folder go into their sub-folder (ImgItem::subFolder)
    // of the output sub-folder.
    bool keepStructure = false;
    // Outputs carry no GPS location and no camera serial number.
    bool stripLocation = false;

    // previewMode and exportIndex do not take part: the settings worker uses
    // this comparison to notice changes the user made. Nor do the three
    // output options: they change no estimate and no preview.
    bool operator==(const ImgSettings& other) const {
        return operation == other.operation && srcPath == other.srcPath &&
               previewPath == other.previewPath && effectLevel == other.effectLevel &&
               outputDir == other.outputDir && useOutputDir == other.useOutputDir;
    }
    bool operator!=(const ImgSettings& other) const { return !(*this == other); }
};
