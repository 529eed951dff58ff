#include "ui/SMenu.h"

#include <QAction>
#include <QMenu>

#include "ui/SAttrParse.h"
#include "ui/SHostWnd.h"
#include "ui/SResProvider.h"
#include "ui/STestHooksInternal.h"
#include "ui/SUIDef.h"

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
            const QString text = child->HasAttr("text") ? child->Attr("text") : child->text.trimmed();
            m_items.push_back({sattr::ParseInt(child->Attr("id", "0")), sattr::ResolveString(text), false});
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
    } else {
        QMenu menu(owner);
        if (m_style) {
            const int itemHeight = sattr::ParseInt(m_style->Attr("itemHeight", "30"), 30);
            const QFont font = sattr::ParseFont(m_style->Attr("font"), SUIDef::Instance().DefaultFont());
            const QString color = sattr::ParseColor(m_style->Attr("colorText")).value_or(QColor(0x33, 0x33, 0x33)).name();
            const QString selColor = sattr::ParseColor(m_style->Attr("colorTextSel")).value_or(QColor(0xdd, 0x24, 0x21)).name();
            const int maxWidth = sattr::ParseInt(m_style->Attr("maxWidth", "0"), 0);
            menu.setFont(font);
            menu.setStyleSheet(QString("QMenu{background:white;border:1px solid #dddddd}"
                                       "QMenu::item{height:%1px;padding:0 16px;color:%2}"
                                       "QMenu::item:selected{background:#f5f5f5;color:%3}")
                                   .arg(itemHeight - 2)
                                   .arg(color, selColor));
            if (maxWidth > 0) menu.setMaximumWidth(maxWidth);
        }
        for (const Item& item : m_items) {
            if (item.separator) {
                menu.addSeparator();
                continue;
            }
            QAction* action = menu.addAction(item.text);
            action->setData(item.id);
        }
        if (QAction* picked = menu.exec(screenPos)) chosen = picked->data().toInt();
    }
    if (chosen != 0 && !(flags & TpmReturnCmd) && owner) owner->SendMessage(0x0111, static_cast<std::uintptr_t>(chosen), 0);
    return chosen;
}
