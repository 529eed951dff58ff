#pragma once
// The list of image records, shared by the window thread and the workers.
// Every operation takes the one list mutex only to copy entries in or out
// (files are deleted after it is released) and hands out copies, never
// references: results are snapshots (an index may be stale
// by the time it is used, so look an entry up again by path before writing
// it back). Thread-safe.

#include <mutex>
#include <string>
#include <vector>

#include "model/ImgItem.h"

class CImgItemList {
public:
    int Count() const;
    void Add(const ImgItem& item);
    // A copy of entry `index`; an empty item when out of range.
    ImgItem At(int index) const;
    // The first entry whose srcPath equals `path` exactly; an empty item when none.
    ImgItem Find(const std::wstring& path) const;
    // -1 when none.
    int IndexOf(const std::wstring& path) const;
    // Replaces entry `index` and returns a copy of it; out of range changes
    // nothing and returns an empty item.
    ImgItem SetAt(int index, const ImgItem& item);
    // Removes the entry, then deletes its working files (temp copy,
    // thumbnail, preview, raw PNG; missing ones ignored). Out of range: nothing.
    void RemoveAt(int index);
    // With at least one entry: removes every entry, then deletes the plain
    // files in the temp and zip folders. An empty list deletes nothing.
    void ClearAll();

private:
    mutable std::mutex m_mutex;
    std::vector<ImgItem> m_items;  // Guarded by m_mutex
};
