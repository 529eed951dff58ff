#pragma once
// A pop-up menu built from a menu template (such as "SMENU:menu"): the
// template gives the look (itemHeight, itemSkin, colorText, colorTextSel,
// font, maxWidth, textMargin) and any items; code appends more.
// TrackPopupMenu shows it at a screen point, waits (a nested loop) and answers
// the chosen id (0 when dismissed); unless ReturnCmd is given the id is also
// sent to the owner as WM_COMMAND.
// Window thread only.
#include <QPoint>
#include <QString>
#include <vector>

#include "ui/SXmlNode.h"

class SHostWnd;

class SMenu {
public:
    static constexpr unsigned MfString = 0x0;
    static constexpr unsigned MfSeparator = 0x800;
    static constexpr unsigned TpmReturnCmd = 0x100;

    SMenu();
    // name "menu" and type "SMENU" → resource "SMENU:menu"; false when missing.
    bool LoadMenu(const QString& name, const QString& type = QStringLiteral("SMENU"));
    bool LoadMenuW(const std::wstring& name, const std::wstring& type = L"SMENU") {
        return LoadMenu(QString::fromStdWString(name), QString::fromStdWString(type));
    }
    bool LoadFromXml(const SXmlNode& node);
    bool AppendMenu(unsigned flags, int id, const QString& text);
    bool AppendMenuW(unsigned flags, int id, const std::wstring& text) {
        return AppendMenu(flags, id, QString::fromStdWString(text));
    }
    int TrackPopupMenu(unsigned flags, const QPoint& screenPos, SHostWnd* owner);
    int TrackPopupMenu(unsigned flags, int x, int y, SHostWnd* owner) {
        return TrackPopupMenu(flags, QPoint(x, y), owner);
    }

    struct Item {
        int id = 0;
        QString text;
        bool separator = false;
    };
    const std::vector<Item>& Items() const { return m_items; }

private:
    std::vector<Item> m_items;
    SXmlNodePtr m_style;
};
