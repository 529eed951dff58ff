#pragma once
// Loading one list entry: its pixel size, byte size, thumbnail and preview
// picture. Runs on the load worker and on the batch worker, on the caller's
// copy of the entry (the caller writes it back); holds no lock.

#include "model/ImgItem.h"

class IMessageTarget;

// The thumbnail box: at most 334 x 184 pixels.
constexpr unsigned kThumbMaxWidth = 334;
constexpr unsigned kThumbMaxHeight = 184;

// Fits a width x height into the thumbnail box (all arithmetic in double,
// truncated toward zero). A size below the box in both directions stays; any
// other is scaled so that one side meets the box, which also enlarges a wide
// picture whose width is exactly 334 or whose height alone reaches 184.
void FitThumb(unsigned& width, unsigned& height);

// Reads item.srcPath, fills width, height, aspect, fileSize, sizeText and
// thumbScale, writes the thumbnail to thumbPath and copies it to previewPath,
// loads the thumbnail bitmap and sets `loaded`. A Nikon raw source is first
// converted to rawPngPath by the converter program, and srcPath then names
// that PNG. On failure `loaded` is false, the reason goes to `target` as
// kmsg::ErrorText (when target is given) and the result is false.
bool LoadItem(ImgItem& item, IMessageTarget* target);
// The same; when the file cannot be read, `reason` (when given) receives the
// image library's reason in a few English words, for a report in a terminal
// (the message sent is the window's, in its language).
bool LoadItem(ImgItem& item, IMessageTarget* target, std::wstring* reason);

// For callers that never show a thumbnail (the command-line batch): fills
// width, height, aspect, fileSize and sizeText from the file's header alone
// and sets `loaded`; no thumbnail or preview is written and nothing is
// decoded. False, with the entry unchanged, when the header cannot tell (a
// camera-raw or SVG source) or cannot be read: LoadItem then loads the entry
// and reports why it fails.
bool LoadItemInfo(ImgItem& item);
