#include "batch/CImgListOps.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "base/Text.h"
#include "batch/BuildItem.h"
#include "batch/CImgEvtManager.h"
#include "batch/CPreZipManager.h"
#include "batch/IListWindow.h"
#include "model/CImgItemList.h"

namespace {

using FolderId = std::pair<dev_t, ino_t>;

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// The text with one "%d" replaced by `n`.
std::wstring WithCount(const wchar_t* before, int n, const wchar_t* after) {
    return before + std::to_wstring(n) + after;
}

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(Unicode2Utf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The walk of ScanFolder. Links are followed (stat), so a link to a file adds
// that file under the link's path and a link to a folder is walked, once.
int Scan(CImgListOps& ops, const std::wstring& folder, std::set<FolderId>& seen) {
    const std::string folderBytes = Unicode2Utf8(folder);
    struct stat self {};
    if (::stat(folderBytes.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return 0;
    if (!seen.insert({self.st_dev, self.st_ino}).second) return 0;
    std::unique_ptr<DIR, DirCloser> dir(opendir(folderBytes.c_str()));
    if (!dir) return 0;

    std::wstring base = folder;
    if (!base.empty() && base.back() == L'/') base.pop_back();
    int count = 0;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::wstring path = base + L"/" + Utf82Unicode(name);
        struct stat st {};
        // A dangling link or an entry gone meanwhile: nothing to add.
        if (::stat(Unicode2Utf8(path).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            count += Scan(ops, path, seen);
            continue;
        }
        // FIFOs, sockets and devices are no pictures, and opening one could wait.
        if (!S_ISREG(st.st_mode)) continue;
        ops.AddFile(path);
        ++count;
    }
    return count;
}

}  // namespace

CImgListOps::CImgListOps(CImgItemList& list, CPreZipManager& estimator, CImgEvtManager& events,
                         IListWindow& window, ImgSettings& settings, std::wstring tempDir)
    : m_list(list),
      m_estimator(estimator),
      m_events(events),
      m_window(window),
      m_settings(settings),
      m_tempDir(std::move(tempDir)) {}

bool CImgListOps::AddFile(const std::wstring& path) {
    const int existing = m_list.IndexOfAdded(path);
    if (existing >= 0) {
        m_window.SelectRow(existing);
        RefreshSettings();
        return true;
    }
    const ImgItem item = BuildItem(path, m_tempDir);
    if (!item.supported) {
        ++unsupportedCount;
        return false;
    }
    m_window.ShowPage(MainPage::Operation);
    m_list.Add(item);
    m_window.AddRow(item.ext == L"nef" ? item.rawPngPath : item.srcPath, item);
    m_estimator.Add(item);
    m_window.RefreshPreview();
    m_window.SelectRow(m_list.Count() - 1);
    RefreshSettings();
    m_window.UpdateHeader();
    m_events.PushBack({EventKind::Load, path});
    m_events.ProcessNext();
    return true;
}

int CImgListOps::ScanFolder(const std::wstring& folder) {
    std::set<FolderId> seen;
    return Scan(*this, folder, seen);
}

std::wstring CImgListOps::AddPickedFiles(const std::vector<std::wstring>& paths) {
    unsupportedCount = 0;
    int accepted = 0;
    for (const std::wstring& path : paths) accepted += AddFile(path) ? 1 : 0;
    const int picked = static_cast<int>(paths.size());
    if (accepted == picked) return {};
    return WithCount(L"有", picked - accepted, L"个不支持的文件格式无法载入！");
}

std::wstring CImgListOps::AddPickedFolders(const std::vector<std::wstring>& folders) {
    unsupportedCount = 0;
    int met = 0;
    for (const std::wstring& folder : folders) met += ScanFolder(folder);
    // Also an empty folder: nothing supported in it.
    if (met == unsupportedCount) return L"文件夹中没有可支持的图片格式！";
    if (unsupportedCount > 0)
        return WithCount(L"选中的文件夹中有", unsupportedCount, L"个不支持的文件！");
    return {};
}

std::wstring CImgListOps::AddDropped(const std::vector<std::wstring>& paths) {
    unsupportedCount = 0;
    int count = 0;
    bool lastWasFolder = false;
    for (const std::wstring& path : paths) {
        lastWasFolder = IsFolder(path);
        if (lastWasFolder) {
            count = ScanFolder(path);
            if (m_list.Count() > 0) m_window.ShowPage(MainPage::Operation);
            continue;
        }
        if (AddFile(path)) ++count;
    }
    if (lastWasFolder && unsupportedCount > 0)
        return WithCount(L"该目录下有", unsupportedCount, L"个不支持的文件！");
    if (count == 0) return L"请添加支持的文件格式！";
    return {};
}

void CImgListOps::RemoveItem(int index) {
    if (index < 0 || index >= m_list.Count()) return;
    const int selected = m_window.SelectedRow();
    m_window.RemoveRow(index);
    m_list.RemoveAt(index);
    m_estimator.RemoveAt(index);
    AfterRemoval(selected);
}

void CImgListOps::RemoveFailedItem(const std::wstring& path) {
    const int index = m_list.IndexOf(path);
    if (index < 0) return;  // removed by the user meanwhile
    const int selected = m_window.SelectedRow();
    m_window.RemoveRow(index);
    m_list.RemoveAt(index);
    m_estimator.RemoveAt(index);
    AfterRemoval(selected);
}

void CImgListOps::AfterRemoval(int selected) {
    const int count = m_list.Count();
    selected = std::min(selected, count - 1);
    if (count <= 0) {
        m_window.ShowPage(MainPage::Empty);
    } else {
        m_window.SelectRow(selected);
        RefreshSettings();
    }
    m_window.UpdateHeader();
}

void CImgListOps::ClearList() {
    m_list.ClearAll();
    m_estimator.Clear();
    m_window.RemoveAllRows();
    m_window.ShowPage(MainPage::Empty);
    m_window.UpdateHeader();
}

void CImgListOps::RefreshSettings() {
    const ImgItem entry = m_list.At(m_window.SelectedRow());
    m_settings.srcPath = entry.srcPath;
    m_settings.previewPath = entry.previewPath;
    m_settings.previewMode = 1;
    m_events.SetSnapshot(m_settings);
    m_events.StartSettingsWorker(m_settings.operation, entry.srcPath);
}

void CImgListOps::OnItemLoaded(const std::wstring& path, bool loaded) {
    if (!loaded) {
        RemoveFailedItem(path);
        return;
    }
    const int index = m_list.IndexOf(path);
    if (index < 0) return;  // removed while it loaded
    const ImgItem entry = m_list.At(index);
    m_window.FillRow(index, entry);
    m_window.RefreshPreview();
    RefreshSettings();
    // The row shows "计算中..." again; its estimate can be made now.
    m_estimator.EntryLoaded(entry.addedPath);
    if (m_settings.operation == Operation::Zip) m_estimator.Start(m_settings.effectLevel);
}
