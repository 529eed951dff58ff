/*
 * Keeps the image records in a vector guarded by one mutex. Each method locks only long enough to
 * copy an entry in or out. Entries are found either by index or by the first exact srcPath match.
 * Removal deletes the record's working files after the lock is released.
 */
#include "model/CImgItemList.h"

#include <unistd.h>

#include <utility>

#include "base/FilePath.h"
#include "platform/CAppPath.h"

namespace {

// An empty path is skipped. A path that cannot be narrowed to bytes is left alone. An unlink
// failure, such as a file already gone, is ignored.
void DeleteIfPresent(const std::wstring& path) {
    if (path.empty()) return;
    std::string bytes;
    if (NarrowFileName(path, bytes)) unlink(bytes.c_str());
}

// The sign is tested first, so a negative index never converts to a huge size_t and passes.
bool InRange(int index, std::size_t count) {
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

}  // namespace

int CImgItemList::Count() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_items.size());
}

void CImgItemList::Add(const ImgItem& item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_items.push_back(item);
}

ImgItem CImgItemList::At(int index) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!InRange(index, m_items.size())) return {};
    return m_items[static_cast<std::size_t>(index)];
}

ImgItem CImgItemList::Find(const std::wstring& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const ImgItem& item : m_items)
        if (item.srcPath == path) return item;
    return {};
}

int CImgItemList::IndexOf(const std::wstring& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].srcPath == path) return static_cast<int>(i);
    return -1;
}

// Also matches addedPath, so adding a camera-raw file again finds its entry after srcPath became
// the converted PNG. An empty path never matches through addedPath, but it still matches an entry
// whose srcPath is empty.
int CImgItemList::IndexOfAdded(const std::wstring& path) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].srcPath == path || (!path.empty() && m_items[i].addedPath == path))
            return static_cast<int>(i);
    return -1;
}

// Only the first entry with that srcPath is replaced. When none matches, nothing is added and
// false tells the caller the entry is gone.
bool CImgItemList::SetByPath(const std::wstring& path, const ImgItem& item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (ImgItem& stored : m_items) {
        if (stored.srcPath != path) continue;
        stored = item;
        return true;
    }
    return false;
}

ImgItem CImgItemList::SetAt(int index, const ImgItem& item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!InRange(index, m_items.size())) return {};
    m_items[static_cast<std::size_t>(index)] = item;
    return m_items[static_cast<std::size_t>(index)];
}

void CImgItemList::RemoveAt(int index) {
    ImgItem removed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!InRange(index, m_items.size())) return;
        // The entry is moved out under the lock, so its paths outlive the erase and can be deleted
        // after unlocking.
        removed = std::move(m_items[static_cast<std::size_t>(index)]);
        m_items.erase(m_items.begin() + index);
    }
    // The files are deleted after the lock is released: other threads need
    // not wait for the file system.
    DeleteIfPresent(removed.tempCopyPath);
    DeleteIfPresent(removed.thumbPath);
    DeleteIfPresent(removed.previewPath);
    DeleteIfPresent(removed.rawPngPath);
}

void CImgItemList::ClearAll() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty()) return;
        m_items.clear();
    }
    // Files are removed folder by folder rather than entry by entry, after the lock is released.
    CAppPath::DeleteFilesInDir(CAppPath::GetTempDir());
    CAppPath::DeleteFilesInDir(CAppPath::GetZipDir());
}
