#include "batch/CImgListOps.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/FilePath.h"
#include "base/Text.h"
#include "base/Tr.h"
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
std::wstring WithCount(const std::wstring& text, int n) { return TrArg(text, std::to_wstring(n)); }

bool IsFolder(const std::wstring& path) {
    struct stat st {};
    return ::stat(FilePath::FromWide(path).CStr(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The walk of ScanFolder. Links are followed (stat), so a link to a file adds
// that file under the link's path and a link to a folder is walked, once.
// Names are visited in byte order, as kestrune-cli visits them, so a folder
// gives the same list on every machine and file system.
// `sub` is the folder's path below the folder added ("" for that one, else
// ending with '/').
int Scan(CImgListOps& ops, const std::wstring& folder, const std::wstring& sub,
         std::set<FolderId>& seen) {
    const std::string folderBytes = FilePath::FromWide(folder).Bytes();
    struct stat self {};
    if (::stat(folderBytes.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return 0;
    if (!seen.insert({self.st_dev, self.st_ino}).second) return 0;
    std::vector<std::string> names;
    {
        std::unique_ptr<DIR, DirCloser> dir(opendir(folderBytes.c_str()));
        if (!dir) return 0;
        while (const dirent* entry = readdir(dir.get())) {
            std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            names.push_back(std::move(name));
        }
    }  // closed before descending: deep trees keep no folder open per level
    std::sort(names.begin(), names.end());

    std::wstring base = folder;
    if (!base.empty() && base.back() == L'/') base.pop_back();
    int count = 0;
    for (const std::string& name : names) {
        // A name that is not valid UTF-8 travels with its stray bytes escaped.
        const std::wstring path = base + L"/" + WidenFileName(name);
        struct stat st {};
        // A dangling link or an entry gone meanwhile: nothing to add.
        if (::stat((folderBytes + "/" + name).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            count += Scan(ops, path, sub + WidenFileName(name) + L"/", seen);
            continue;
        }
        // FIFOs, sockets and devices are no pictures, and opening one could wait.
        if (!S_ISREG(st.st_mode)) continue;
        ops.AddFile(path, sub);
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

// An add gesture: the views, the preview, the settings and the header follow
// once, when the outermost gesture ends, instead of after every file (adding
// a folder of 10,000 files would otherwise refresh them 10,000 times). Nothing
// runs on the window thread in between, so what the user sees is the same.
class CImgListOps::Gesture {
public:
    explicit Gesture(CImgListOps& ops) : m_ops(ops) { ++m_ops.m_gestureDepth; }
    ~Gesture() {
        if (--m_ops.m_gestureDepth == 0) m_ops.FinishGesture();
    }
    Gesture(const Gesture&) = delete;
    Gesture& operator=(const Gesture&) = delete;

private:
    CImgListOps& m_ops;
};

bool CImgListOps::AddFile(const std::wstring& path, const std::wstring& subFolder) {
    Gesture gesture(*this);
    const int existing = FindAdded(path);
    if (existing >= 0) {
        m_selectAtEnd = existing;
        return true;
    }
    ImgItem item = BuildItem(path, m_tempDir);
    item.subFolder = subFolder;
    if (!item.supported) {
        ++unsupportedCount;
        return false;
    }
    m_window.ShowPage(MainPage::Operation);
    m_list.Add(item);
    NoteListed(item);
    m_window.AddRow(item.ext == L"nef" ? item.rawPngPath : item.srcPath, item);
    m_estimator.Add(item);
    m_selectAtEnd = m_list.Count() - 1;
    m_events.PushBack({EventKind::Load, path});
    m_loadsQueued = true;
    return true;
}

void CImgListOps::FinishGesture() {
    const int select = std::exchange(m_selectAtEnd, -1);
    if (select >= 0) {
        m_window.SelectRow(select);
        m_window.RefreshPreview();
        RefreshSettings();
        m_window.UpdateHeader();
    }
    if (std::exchange(m_loadsQueued, false)) m_events.ProcessNext();
}

int CImgListOps::FindAdded(const std::wstring& path) {
    // Entries listed beside these operations (never in the program; tests
    // do it): learn the list again.
    if (m_list.Count() != m_listedCount) {
        m_listedPaths.clear();
        m_listedCount = 0;
        for (int i = 0, n = m_list.Count(); i < n; ++i) NoteListed(m_list.At(i));
    }
    // Most paths are new: only a known one costs a walk over the list.
    if (!m_listedPaths.count(path)) return -1;
    return m_list.IndexOfAdded(path);
}

void CImgListOps::NoteListed(const ImgItem& entry) {
    ++m_listedCount;
    // A removed entry's paths stay: they only cost one walk when added again.
    for (const std::wstring* key : {&entry.srcPath, &entry.addedPath, &entry.rawPngPath})
        if (!key->empty()) m_listedPaths.insert(*key);
}

int CImgListOps::ScanFolder(const std::wstring& folder) {
    Gesture gesture(*this);
    std::set<FolderId> seen;
    return Scan(*this, folder, {}, seen);
}

std::wstring CImgListOps::AddPickedFiles(const std::vector<std::wstring>& paths) {
    Gesture gesture(*this);
    unsupportedCount = 0;
    int accepted = 0;
    for (const std::wstring& path : paths) accepted += AddFile(path) ? 1 : 0;
    const int picked = static_cast<int>(paths.size());
    if (accepted == picked) return {};
    return WithCount(TrText("window", "有%1个不支持的文件格式无法载入！"), picked - accepted);
}

std::wstring CImgListOps::AddPickedFolders(const std::vector<std::wstring>& folders) {
    Gesture gesture(*this);
    unsupportedCount = 0;
    int met = 0;
    for (const std::wstring& folder : folders) met += ScanFolder(folder);
    // Also an empty folder: nothing supported in it.
    if (met == unsupportedCount) return TrText("window", "文件夹中没有可支持的图片格式！");
    if (unsupportedCount > 0)
        return WithCount(TrText("window", "选中的文件夹中有%1个不支持的文件！"), unsupportedCount);
    return {};
}

std::wstring CImgListOps::AddDropped(const std::vector<std::wstring>& paths) {
    Gesture gesture(*this);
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
        return WithCount(TrText("window", "该目录下有%1个不支持的文件！"), unsupportedCount);
    if (count == 0) return TrText("window", "请添加支持的文件格式！");
    return {};
}

void CImgListOps::RemoveItem(int index) {
    if (index < 0 || index >= m_list.Count()) return;
    const int selected = m_window.SelectedRow();
    m_window.RemoveRow(index);
    m_list.RemoveAt(index);
    --m_listedCount;
    m_estimator.RemoveAt(index);
    AfterRemoval(selected);
}

void CImgListOps::RemoveFailedItem(const std::wstring& path) {
    const int index = m_list.IndexOf(path);
    if (index < 0) return;  // removed by the user meanwhile
    const int selected = m_window.SelectedRow();
    m_window.RemoveRow(index);
    m_list.RemoveAt(index);
    --m_listedCount;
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
    m_listedPaths.clear();
    m_listedCount = 0;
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
    // Entries load in the order they were added: the one after the last
    // loaded is almost always this one, which spares a walk over the list.
    ImgItem entry = m_list.At(m_nextLoadHint);
    int index = m_nextLoadHint;
    if (entry.srcPath.empty() || entry.srcPath != path) {
        index = m_list.IndexOf(path);
        if (index < 0) return;  // removed while it loaded
        entry = m_list.At(index);
    }
    m_nextLoadHint = index + 1;
    m_window.FillRow(index, entry);
    // The preview and the settings follow the selected row: another row's
    // load changes neither (and the estimate is started below).
    if (index == m_window.SelectedRow()) {
        m_window.RefreshPreview();
        RefreshSettings();
    }
    // The row shows "计算中..." again; its estimate can be made now.
    m_estimator.EntryLoaded(entry.addedPath);
    if (m_settings.operation == Operation::Zip) m_estimator.Start(m_settings.effectLevel);
}
