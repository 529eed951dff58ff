#include "ui/SMenu.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "ui/SAttrParse.h"
#include "ui/SHostWnd.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"
#include "ui/STestHooksInternal.h"
#include "ui/SUIDef.h"

namespace {

// The open menu: a popup drawing its items with the template's look (item
// skin cells normal/selected, text colours, font, item height, maximum width).
class SMenuPopup : public QWidget {
public:
    struct Look {
        int itemHeight = 30;
        int textMargin = 18;
        int maxWidth = 0;
        ISkinObjPtr itemSkin;
        QColor text{0x33, 0x33, 0x33};
        QColor textSelected{0xdd, 0x24, 0x21};
        QFont font;
    };

    SMenuPopup(const std::vector<SMenu::Item>& items, Look look)
        : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint),
          m_items(items),
          m_look(std::move(look)) {
        setMouseTracking(true);
        const QFontMetrics fm(m_look.font);
        int width = 60;
        int height = 2;
        for (const SMenu::Item& item : m_items) {
            width = std::max(width, fm.horizontalAdvance(item.text) + 2 * m_look.textMargin);
            height += item.separator ? kSeparator : m_look.itemHeight;
        }
        if (m_look.maxWidth > 0) width = std::min(width, m_look.maxWidth);
        resize(width + 2, height);
    }

    int chosen = 0;
    QEventLoop* loop = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setFont(m_look.font);
        for (size_t i = 0; i < m_items.size(); ++i) {
            const QRect r = ItemRect(i);
            if (m_items[i].separator) {
                painter.fillRect(QRect(r.left() + 4, r.center().y(), r.width() - 8, 1),
                                 QColor(0xdd, 0xdd, 0xdd));
                continue;
            }
            const bool hot = static_cast<int>(i) == m_hover;
            if (m_look.itemSkin)
                m_look.itemSkin->Draw(painter, r, hot ? 1 : 0);
            else if (hot)
                painter.fillRect(r, QColor(0xf5, 0xf5, 0xf5));
            painter.setPen(hot ? m_look.textSelected : m_look.text);
            const QRect textRect = r.adjusted(m_look.textMargin, 0, -4, 0);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                             painter.fontMetrics().elidedText(m_items[i].text, Qt::ElideRight,
                                                              textRect.width()));
        }
        painter.setPen(QColor(0xdd, 0xdd, 0xdd));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const int hover = ItemAt(event->position().toPoint());
        if (hover != m_hover) {
            m_hover = hover;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const int index = ItemAt(event->position().toPoint());
        if (index < 0) return;
        chosen = m_items[index].id;
        close();
    }
    void hideEvent(QHideEvent*) override {
        if (loop) loop->quit();
    }

private:
    static constexpr int kSeparator = 7;
    QRect ItemRect(size_t index) const {
        int top = 1;
        for (size_t i = 0; i < index; ++i)
            top += m_items[i].separator ? kSeparator : m_look.itemHeight;
        return QRect(1, top, width() - 2,
                     m_items[index].separator ? kSeparator : m_look.itemHeight);
    }
    int ItemAt(const QPoint& p) const {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (!m_items[i].separator && ItemRect(i).contains(p)) return static_cast<int>(i);
        return -1;
    }

    std::vector<SMenu::Item> m_items;
    Look m_look;
    int m_hover = -1;
};

}  // namespace

SMenu::SMenu() = default;

bool SMenu::LoadMenu(const QString& name, const QString& type) {
    SXmlNodePtr root = SXmlNode::Parse(SResProvider::Instance().Load(type + ':' + name));
    if (!root) return false;
    return LoadFromXml(*root);
}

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

int SMenu::TrackPopupMenu(unsigned flags, const QPoint& screenPos, SHostWnd* owner) {
    int chosen = 0;
    if (const auto& hook = stest::MenuHook()) {
        std::vector<std::pair<int, QString>> items;
        for (const Item& item : m_items)
            if (!item.separator) items.emplace_back(item.id, item.text);
        chosen = hook(items);
    } else if (!m_items.empty()) {
        SMenuPopup::Look look;
        look.font = SUIDef::Instance().DefaultFont();
        if (m_style) {
            look.itemHeight = std::max(1, sattr::ParseInt(m_style->Attr("itemHeight", "30"), 30));
            look.textMargin = std::max(0, sattr::ParseInt(m_style->Attr("textMargin", "18"), 18));
            look.maxWidth = sattr::ParseInt(m_style->Attr("maxWidth", "0"), 0);
            look.itemSkin = SSkinPool::GetSkin(m_style->Attr("itemSkin"));
            look.font = sattr::ParseFont(m_style->Attr("font"), SUIDef::Instance().DefaultFont());
            if (auto c = sattr::ParseColor(m_style->Attr("colorText"))) look.text = *c;
            if (auto c = sattr::ParseColor(m_style->Attr("colorTextSel"))) look.textSelected = *c;
        }
        SMenuPopup popup(m_items, look);
        QPoint at = screenPos;
        if (QScreen* screen = QGuiApplication::screenAt(screenPos)) {
            const QRect area = screen->availableGeometry();
            at.setX(std::min(at.x(), area.right() - popup.width()));
            at.setY(std::min(at.y(), area.bottom() - popup.height()));
        }
        popup.move(at);
        QEventLoop loop;
        popup.loop = &loop;
        popup.show();
        if (popup.isVisible()) loop.exec();
        popup.loop = nullptr;
        chosen = popup.chosen;
    }
    if (chosen != 0 && !(flags & TpmReturnCmd) && owner)
        owner->SendMessage(0x0111, static_cast<std::uintptr_t>(chosen), 0);
    return chosen;
}
