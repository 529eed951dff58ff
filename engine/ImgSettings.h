#pragma once
// The settings snapshot the window keeps and its workers receive as copies,
// and the event and operation kinds (img_evt). A plain value.

#include <cstdint>
#include <string>

// 0..4 are queue events; 5..9 operation kinds carried in ImgSettings::operation.
enum img_evt : int32_t {
    IMG_EVT_LOAD = 0,
    IMG_EVT_RUN = 2,
    IMG_EVT_CLEAR = 3,
    IMG_EVT_EXIT = 4,
    IMG_EVT_ZIP = 5,  // compress: the only operation this program runs
    IMG_EVT_BEAUTIFY = 6,
    IMG_EVT_RESIZE = 7,
    IMG_EVT_WATERMARK = 8,
    IMG_EVT_CONVERT = 9,
};

struct ImgSettings {
    int32_t previewMode = 0;              // 1 while the settings/preview worker uses the snapshot
    int32_t effectLevel = 5;              // 0..100; higher gives smaller files of lower quality
    int32_t operation = IMG_EVT_CONVERT;  // the window sets IMG_EVT_ZIP when it starts
    std::wstring srcPath;                 // source path of the entry selected in the list
    std::wstring previewPath;             // preview path of the selected entry
    int32_t useOutputDir = 0;             // stays 0 in the program
    std::wstring outputDir;               // output folder chosen by the user
    int32_t exportIndex = -1;             // the one entry to export, or -1 for the whole list

    // previewMode and exportIndex do not take part: the settings worker uses
    // this comparison to notice changes the user made.
    bool operator==(const ImgSettings& other) const {
        return operation == other.operation && srcPath == other.srcPath &&
               previewPath == other.previewPath && effectLevel == other.effectLevel &&
               outputDir == other.outputDir && useOutputDir == other.useOutputDir;
    }
    bool operator!=(const ImgSettings& other) const { return !(*this == other); }
};
