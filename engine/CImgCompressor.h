#pragma once
// The compress decisions for one image: effect level to qualities, the first
// encode (palette PNG for PNG sources, JPEG otherwise) and the retry rules
// when it saved too little.
//
// Threads: one compressor per thread. The batch uses the one its
// CImgProcessor owns; each estimator run builds its own. The item list is
// only read through its locked, copy-returning calls.

#include <cstdint>
#include <string>

class CImgItemList;
struct ImgItem;
struct WorkCopy;
class FilePath;

class CImgCompressor {
public:
    // A result that is not more than this many bytes smaller than the source
    // file, or is larger, saved too little.
    static constexpr uint32_t kSavingThreshold = 20480;

    int32_t retryBase = 65;            // rule A runs while retryBase - jpegQuality >= 10
    int32_t qualityScale = 70;         // quality at effect level 0
    int32_t jpegQuality = 0;           // quality of every library writer (JPEG and PNG)
    int32_t pngQuality = 0;            // minimum and maximum quality of the quantizer
    CImgItemList* itemList = nullptr;  // not owned; entries are read by index

    CImgCompressor() = default;
    explicit CImgCompressor(CImgItemList* list) : itemList(list) {}

    // The batch passes 1.0 - level * 0.01, the estimator (100 - level) / 100.0;
    // the two differ by one quality at levels 70, 80 and 90.
    void SetLevelFactor(double factor);
    static double BatchFactor(int effectLevel) { return 1.0 - effectLevel * 0.01; }
    static double EstimateFactor(int effectLevel) { return (100 - effectLevel) / 100.0; }

    // Compresses inputPath (a working copy) into outputPath for list entry
    // `index`. Returns without writing when the index is out of range or the
    // input does not exist. No result: the caller measures the output. An
    // exception from the PNG writer propagates.
    void Compress(int index, const std::wstring& inputPath, const std::wstring& outputPath);

    // The estimator's variant: makes its own working copy of the entry's
    // source in the zip folder, compresses it into outPath, puts the source in
    // place of a larger result, and deletes its working copy.
    void CompressForEstimate(int index, const std::wstring& srcPath, const std::wstring& outPath);

    // The batch's road: Compress for the entry `item` (the caller's copy,
    // whose resultSize the encoders write) from the working copy as made,
    // without reading the list. A stand-in is written again by the library
    // before a library writer reads it (work then says so). Returns why the
    // last write that failed did; empty when none failed. An exception from
    // the PNG writer propagates.
    [[nodiscard]] std::string CompressWorkCopy(ImgItem& item, WorkCopy& work, const FilePath& out);

private:
    enum class Caller { Batch, Estimator };
    std::string CompressSteps(ImgItem& item, WorkCopy& work, const FilePath& out, Caller caller);
};
