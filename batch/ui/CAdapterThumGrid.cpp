#include "batch/ui/CAdapterThumGrid.h"

#include <QEvent>

#include "base/FilePath.h"
#include "base/Tr.h"
#include "batch/ui/CAdapterFileList.h"
#include "batch/ui/IListItemClickListener.h"
#include "model/CImgItemList.h"
#include "ui/SImageWnd.h"
#include "ui/SThumbLoader.h"
#include "ui/SWindow.h"

namespace {

// Shows the tile's button overlay when the pointer enters the name area and
// hides it when the pointer leaves the overlay or the tile itself: a pointer
// that crosses the tile above or below the overlay never leaves the overlay,
// and the buttons would stay drawn. Moving from the name area onto the
// overlay, its child, is not leaving the name area.
class CTileHover : public QObject {
public:
    CTileHover(SWindow* nameArea, SWindow* overlay)
        : QObject(nameArea), m_nameArea(nameArea), m_overlay(overlay) {
        nameArea->installEventFilter(this);
        overlay->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_nameArea && event->type() == QEvent::Enter) m_overlay->SetVisible(true);
        if (event->type() == QEvent::Leave) m_overlay->SetVisible(false);
        return false;
    }

private:
    SWindow* m_nameArea;
    SWindow* m_overlay;
};

}  // namespace

int CAdapterThumGrid::getCount() { return m_list ? m_list->Count() : 0; }

void CAdapterThumGrid::BuildTile(SWindow* item, const SXmlNode& xmlTemplate) {
    item->InitFromXml(xmlTemplate);
    SWindow* nameArea = item->FindChildByName(QStringLiteral("win_name"));
    SWindow* overlay = item->FindChildByName(QStringLiteral("win_tv_thumb"));
    if (nameArea && overlay) new CTileHover(nameArea, overlay);
    if (SWindow* remove = item->FindChildByName(QStringLiteral("btn_thumb_close")))
        remove->SubscribeEvent(sevt::Command, [this, remove](EventArgs&) {
            if (m_listener && m_listener->OnItemRemove(static_cast<int>(remove->GetUserData())))
                notifyDataSetChanged();
            return true;
        });
    if (SWindow* exportButton = item->FindChildByName(QStringLiteral("btn_thumb_out")))
        exportButton->SubscribeEvent(sevt::Command, [this, exportButton](EventArgs&) {
            if (m_listener) m_listener->OnItemExport(static_cast<int>(exportButton->GetUserData()));
            return true;
        });
}

void CAdapterThumGrid::getView(int position, SWindow* item, const SXmlNode& xmlTemplate) {
    if (item->Children().empty()) BuildTile(item, xmlTemplate);
    const int count = getCount();
    if (position < 0 || position >= count) return;
    const ImgItem entry = m_list->At(position);

    auto* picture = item->FindChildByName2<SImageWnd>(QStringLiteral("img_tv_thumb"));
    SWindow* name = item->FindChildByName(QStringLiteral("text_tv_thumb"));
    if (entry.loaded) {
        // A name that is not valid UTF-8 reads with its stray bytes as \xNN.
        if (name) name->SetWindowText(ShownFileName(entry.fileName));
        if (picture) picture->SetImage(BitmapFromThumb(entry.thumb));
    } else {
        if (name) name->SetWindowText(TrTextOf("window", kRowLoadingText));
        if (picture) picture->SetImage(nullptr);
    }
    item->SetToolTipText(ShownFileName(entry.fileName));

    // Entries load in the order they were added: the last one loaded means
    // all are.
    const bool allLoaded = m_list->At(count - 1).loaded;
    for (const char* buttonName : {"btn_thumb_close", "btn_thumb_out"}) {
        SWindow* button = item->FindChildByName(QString::fromLatin1(buttonName));
        if (!button) continue;
        button->SetUserData(position);
        button->EnableWindow(allLoaded);
    }
}
