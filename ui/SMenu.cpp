/*
 * Shows a pop-up menu and returns the id of the chosen item. Items come from XML, where the root's
 * attributes are kept as the style, or from AppendMenu. TrackPopupMenu styles an SMenuPopup from
 * those attributes and places it within the screen. It then blocks in a nested event loop that the
 * popup quits when it hides. A registered test hook replaces the popup and picks the id directly.
 */
#include "ui/SMenu.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "ui/SAttrParse.h"
#include "ui/SHostWnd.h"
#include "ui/SPopupList.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"
#include "ui/STestHooksInternal.h"
#include "ui/SUIDef.h"

namespace {

// The open menu: the template's look (item skin, text colours, font, item
// height, maximum width), as wide as its longest item.
class SMenuPopup : public SPopupList {
public:
    // The width is at least 60, or the widest text plus a margin on each side, capped by maxWidth
    // when positive. Two pixels are added on top of that.
    SMenuPopup(const std::vector<SMenu::Item>& items, Look look, int maxWidth)
        : SPopupList(Entries(items), -1, std::move(look)), m_items(items) {
        const QFontMetrics fm(GetLook().font);
        int width = 60;
        for (const SMenu::Item& item : m_items)
            width = std::max(width, fm.horizontalAdvance(item.text) + 2 * GetLook().textMargin);
        if (maxWidth > 0) width = std::min(width, maxWidth);
        resize(width + 2, ContentHeight());
    }

    int chosen = 0;
    QEventLoop* loop = nullptr;

protected:
    // Entries parallel m_items one to one, so the row index maps straight to the item's id.
    void OnChosen(int index) override { chosen = m_items[static_cast<size_t>(index)].id; }
    // Any hide, whether from a choice or a dismissal, ends the nested loop. chosen stays 0 when
    // nothing was picked.
    void hideEvent(QHideEvent*) override {
        if (loop) loop->quit();
    }

private:
    static std::vector<Entry> Entries(const std::vector<SMenu::Item>& items) {
        std::vector<Entry> entries;
        for (const SMenu::Item& item : items) entries.push_back({item.text, item.separator});
        return entries;
    }

    std::vector<SMenu::Item> m_items;
};

}  // namespace

SMenu::SMenu() = default;

// The resource is looked up by "type:name". Text that fails to parse returns false.
bool SMenu::LoadMenu(const QString& name, const QString& type) {
    SXmlNodePtr root = SXmlNode::Parse(SResProvider::Instance().Load(type + ':' + name));
    if (!root) return false;
    return LoadFromXml(*root);
}

// The node is copied without its children, so the style keeps only the root's attributes. Items
// are appended to any already present. An item's text comes from its "text" attribute, else its
// trimmed body, and other tags are skipped.
bool SMenu::LoadFromXml(const SXmlNode& node) {
    m_style = std::make_shared<SXmlNode>(node);
    m_style->children.clear();
    for (const auto& child : node.children) {
        const QString tag = child->tag.toLower();
        if (tag == "sep" || tag == "separator") {
            m_items.push_back({0, {}, true});
        } else if (tag == "item") {
            const QString text =
                child->HasAttr("text") ? child->Attr("text") : child->text.trimmed();
            m_items.push_back(
                {sattr::ParseInt(child->Attr("id", "0")), sattr::ResolveString(text), false});
        }
    }
    return true;
}

bool SMenu::AppendMenu(unsigned flags, int id, const QString& text) {
    m_items.push_back({id, text, (flags & MfSeparator) != 0});
    return true;
}

// The test hook sees only non-separator items. An empty menu without a hook returns 0 and shows
// nothing.
int SMenu::TrackPopupMenu(unsigned flags, const QPoint& screenPos, SHostWnd* owner) {
    int chosen = 0;
    if (const auto& hook = stest::MenuHook()) {
        std::vector<std::pair<int, QString>> items;
        for (const Item& item : m_items)
            if (!item.separator) items.emplace_back(item.id, item.text);
        chosen = hook(items);
    } else if (!m_items.empty()) {
        SPopupList::Look look;
        look.font = SUIDef::Instance().DefaultFont();
        look.textMargin = 18;
        look.textHot = sfallback::kMenuTextHot;
        look.hoverFill = sfallback::kMenuHover;
        // Defaults apply first, then style attributes override them. itemHeight is at least 1 and
        // textMargin at least 0. Colours change only when they parse.
        int maxWidth = 0;
        if (m_style) {
            look.itemHeight = std::max(1, sattr::ParseInt(m_style->Attr("itemHeight", "30"), 30));
            look.textMargin = std::max(0, sattr::ParseInt(m_style->Attr("textMargin", "18"), 18));
            maxWidth = sattr::ParseInt(m_style->Attr("maxWidth", "0"), 0);
            look.itemSkin = SSkinPool::GetSkin(m_style->Attr("itemSkin"));
            look.font = sattr::ParseFont(m_style->Attr("font"), SUIDef::Instance().DefaultFont());
            if (auto c = sattr::ParseColor(m_style->Attr("colorText"))) look.text = *c;
            if (auto c = sattr::ParseColor(m_style->Attr("colorTextSel"))) look.textHot = *c;
        }
        SMenuPopup popup(m_items, look, maxWidth);
        popup.SetMenu(true);
        QPoint at = screenPos;
        // Pulls the popup left or up so that it ends within the screen's available area.
        if (QScreen* screen = QGuiApplication::screenAt(screenPos)) {
            const QRect area = screen->availableGeometry();
            at.setX(std::min(at.x(), area.right() - popup.width()));
            at.setY(std::min(at.y(), area.bottom() - popup.height()));
        }
        popup.move(at);
        QEventLoop loop;
        popup.loop = &loop;
        popup.show();
        // The loop runs only if the popup actually showed, since hiding is what quits it.
        if (popup.isVisible()) loop.exec();
        popup.loop = nullptr;
        chosen = popup.chosen;
    }
    // 0 means nothing was chosen. Unless TpmReturnCmd is set, the owner is sent message 0x0111
    // carrying the chosen id. The id is returned either way.
    if (chosen != 0 && !(flags & TpmReturnCmd) && owner)
        owner->SendMessage(0x0111, static_cast<std::uintptr_t>(chosen), 0);
    return chosen;
}
