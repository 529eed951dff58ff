#include "app/main/CPreviewPanel.h"

#include <QFileInfo>

#include "model/CImgItemList.h"
#include "ui/IBitmap.h"
#include "ui/SComboBox.h"
#include "ui/SHostWnd.h"
#include "ui/SImageWnd.h"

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
    const std::wstring& path = choice == kEffect ? entry.previewPath : entry.thumbPath;
    static_assert(kOriginal == 0, "any choice but the effect picture shows the original");

    m_picture->SetImage(nullptr);
    if (path.empty() || !QFileInfo(QString::fromStdWString(path)).isFile()) {
        m_area->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.empty_background.bg"));
        m_picture->RequestRelayout();
        return;
    }
    m_area->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.black_bg"));
    // A file that cannot be decoded leaves the dark background without a picture.
    m_picture->SetImage(SResLoadFromFile(path), 0);
    // The control takes its picture's size; the box around it is centred again.
    m_picture->RequestRelayout();
}
