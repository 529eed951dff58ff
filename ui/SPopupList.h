#pragma once
// A popup list drawn by us: the combo box's open list and the menu. Items are
// painted with the item skin's cells (normal, hover, selected) or the
// fallback colours, the item under the mouse follows it, a list taller than
// the popup scrolls with the wheel, and a click on an item closes the popup
// and reports the item. Window thread only.

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>
#include <vector>

#include "ui/ISkinObj.h"
#include "ui/SFallbackLook.h"

class SPopupList : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int itemHeight = 30;
        int textMargin = 10;  // left of the text; 4 pixels stay free on the right
        ISkinObjPtr itemSkin;
        QColor background = sfallback::kWindow;
        QColor text = sfallback::kText;
        QColor textHot;  // the item under the mouse; invalid: as `text`
        QColor hoverFill = sfallback::kListHover;
        QColor selectedFill = sfallback::kListSelected;
        QFont font;
    };
    struct Entry {
        QString text;
        bool separator = false;
    };

    // `selected` is drawn as chosen (-1: none).
    SPopupList(std::vector<Entry> entries, int selected, Look look);

    // Border and items, unscrolled.
    int ContentHeight() const;
    // Where item `index` is drawn now (scrolled), in the popup's coordinates.
    QRect ItemRect(int index) const;
    int Count() const { return static_cast<int>(m_entries.size()); }
    const Entry& EntryAt(int index) const { return m_entries[static_cast<size_t>(index)]; }
    // The item under the mouse or moved to by the keyboard (-1: none).
    int HoverIndex() const { return m_hover; }
    int SelectedIndex() const { return m_selected; }
    // A menu (its items are commands) rather than a combo box's list.
    bool IsMenu() const { return m_isMenu; }
    void SetMenu(bool menu) { m_isMenu = menu; }
    // Closes the popup and reports item `index`, as a click on it does
    // (keyboard and assistive tools). Separators are not chosen.
    void Choose(int index);

protected:
    // An item was clicked; the popup has already been asked to close.
    virtual void OnChosen(int index) = 0;

    const std::vector<Entry>& Entries() const { return m_entries; }
    const Look& GetLook() const { return m_look; }

    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Up/Down/Home/End move the current item, Enter/Space choose it, Escape
    // closes (Qt's popup handling).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MoveHover(int from, int step);
    static constexpr int kSeparatorHeight = 7;
    int EntryHeight(int index) const;
    int ItemAt(const QPoint& point) const;

    std::vector<Entry> m_entries;
    int m_selected;
    Look m_look;
    int m_hover = -1;
    int m_scroll = 0;
    bool m_isMenu = false;
};
