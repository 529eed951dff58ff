#pragma once
// The record of one source image. A plain value: threads exchange copies.

#include <cstdint>
#include <memory>
#include <string>

struct ImgItem {
    std::wstring tempCopyPath;  // temp folder + number + "." + ext; the engine's working copy
    std::wstring srcPath;       // the source file; the key entries are found by
    std::wstring thumbPath;     // temp folder + number + ".png": the thumbnail
    std::wstring previewPath;   // temp folder + number + ".png": the preview picture
    std::wstring rawPngPath;    // camera-raw sources only: dng folder + number + ".png"
    std::wstring fileName;      // text after the last '/' of the source path
    std::wstring ext;           // text after the last '.' of fileName, lower-cased
    std::wstring outPath;       // the file name when built; the written output after a run
    std::wstring outExt;        // "png" or "jpg" once a run chose it
    double thumbScale = 0.0;    // width / thumbnail width
    std::wstring sizeText;      // FormatSize(fileSize)
    uint64_t fileSize = 0;      // source size in bytes (4 GiB and more too)
    uint32_t width = 0;
    uint32_t height = 0;
    uint64_t resultSize = 0;  // size of the last output the engine wrote
    double aspect = 0.0;      // width / height
    bool supported = false;   // the extension is accepted
    bool loaded = false;      // information and thumbnail are ready
    int32_t isPng = 0;        // 1 when ext is "png"
    // The path the user added. It stays when srcPath becomes a camera-raw
    // source's converted PNG, so adding the raw file again finds the entry.
    std::wstring addedPath;
    // Added with a folder: the folder holding it relative to the folder added
    // ("a/b/", always ending with '/'); empty for a file added by itself or
    // lying in the added folder itself.
    std::wstring subFolder;
    // The thumbnail bitmap loaded from thumbPath, opaque to everything below
    // the window layer (which knows its real type); empty until loaded.
    std::shared_ptr<void> thumb;
};
