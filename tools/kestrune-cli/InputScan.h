#pragma once
// Turning the command line's files and folders into the list of images, the
// way the window's folder scan does: every entry of a folder and of all its
// sub-folders is visited in the order the file system lists it; each file
// with an accepted extension is an image, every other file is counted as
// unsupported. A path given twice is listed once. Names that are not valid
// UTF-8 travel as the program's text with each stray byte escaped
// (base/FilePath.h) and are shown with each stray byte written as \xNN
// (ShownName).

#include <string>
#include <vector>

struct InputScan {
    std::vector<std::wstring> images;     // accepted files, in order (stray bytes escaped)
    std::vector<std::string> imageBytes;  // by index of images: the path's own bytes
    // By index of images: the image's folder below the folder given ("a/b/",
    // stray bytes escaped), empty for a file given itself or lying in the
    // folder given.
    std::vector<std::wstring> subFolders;
    std::vector<std::wstring> unsupported;  // files of other types
    std::vector<std::wstring> problems;     // "path: reason" for inputs that cannot be read
    std::vector<std::wstring> skipped;      // output folders met inside the inputs, not entered
};

// The path as text: valid UTF-8 as it is, every byte that is not part of a
// valid UTF-8 sequence as "\xNN" (two upper-case hex digits).
std::wstring ShownName(const std::string& bytes);

// Not thread-safe; runs once on the main thread before the batch starts.
// `skip` names folders (UTF-8 paths) never to enter; missing ones are ignored.
InputScan ScanInputs(const std::vector<std::string>& inputs,
                     const std::vector<std::string>& skip = {});
