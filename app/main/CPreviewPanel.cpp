/*
 * Shows the selected list entry's original or effect picture in the preview control, reusing the
 * last decoded file while it is unchanged. The three controls are looked up by name once, at
 * construction, and Refresh does nothing unless all three were found. Refresh picks a path by the
 * combo's choice and shows the empty background when that file is missing. Otherwise it takes the
 * entry's ready thumbnail or calls Decode, which caches one bitmap keyed on path, size and
 * modification time.
 */
#include "app/main/CPreviewPanel.h"

#include <QFileInfo>

#include "model/CImgItemList.h"
#include "ui/IBitmap.h"
#include "ui/SComboBox.h"
#include "ui/SHostWnd.h"
#include "ui/SImageWnd.h"
#include "ui/SThumbLoader.h"

namespace {
constexpr int kOriginal = 0;
constexpr int kEffect = 1;
}  // namespace

CPreviewPanel::CPreviewPanel(SHostWnd& host, const CImgItemList& list)
    : m_list(list),
      m_combo(host.FindChildByName2<SComboBox>(QStringLiteral("com1_preview"))),
      m_area(host.FindChildByName(QStringLiteral("bg1_preview"))),
      m_picture(host.FindChildByName2<SImageWnd>(QStringLiteral("img_preview"))) {}

void CPreviewPanel::Refresh(int selectedRow) {
    if (!IsAttached()) return;
    const int choice = m_combo->GetCurSel();
    const ImgItem entry = m_list.At(selectedRow);
    if (m_list.Count() == 0) return;
    // Choice 1 takes the effect picture's path; 0, -1 for no selection, or any other value takes
    // the thumbnail path.
    const std::wstring& path = choice == kEffect ? entry.previewPath : entry.thumbPath;
    static_assert(kOriginal == 0, "any choice but the effect picture shows the original");

    const QFileInfo file(QString::fromStdWString(path));
    if (path.empty() || !file.isFile()) {
        m_picture->SetImage(nullptr);
        m_area->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.empty_background.bg"));
        m_picture->RequestRelayout();
        return;
    }
    // The original is the thumbnail the load worker decoded already; a file
    // that cannot be decoded leaves the dark background without a picture.
    IBitmapPtr bitmap = choice != kEffect && entry.thumb
                            ? BitmapFromThumb(entry.thumb)
                            : Decode(path, file.size(), file.lastModified());
    // Bitmaps are compared as pointers, so a cached decode that comes back again leaves the
    // control untouched.
    if (bitmap && bitmap == m_picture->GetImage()) return;  // on show already
    m_area->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.black_bg"));
    m_picture->SetImage(std::move(bitmap), 0);
    // The control takes its picture's size; the box around it is centred again.
    m_picture->RequestRelayout();
}

IBitmapPtr CPreviewPanel::Decode(const std::wstring& path, qint64 size, const QDateTime& modified) {
    // Example: the same path whose size went from 2048 to 4096 bytes misses the cache and is
    // decoded again.
    if (m_decoded && path == m_decodedPath && size == m_decodedSize && modified == m_decodedTime)
        return m_decoded;
    // A failed load leaves m_decoded empty, so the next call for the same file tries again rather
    // than answering from the cache.
    m_decoded = SResLoadFromFile(path);
    m_decodedPath = path;
    m_decodedSize = size;
    m_decodedTime = modified;
    return m_decoded;
}
