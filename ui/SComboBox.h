#pragma once
// "combobox": a closed box showing the current item and a popup list.
// Selecting an item, from the popup or from code, raises 19000 with the new
// index (also while the layout loads a curSel); opening raises 19001.
// Items come from <items><item text icon data/></items> or from code.
#include <QPointer>

#include "ui/SWindow.h"

class SComboBox : public SWindow {
    Q_OBJECT
public:
    explicit SComboBox(QWidget* parent = nullptr);
    ~SComboBox() override;
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    int GetCurSel() const { return m_curSel; }
    // Out-of-range indexes give -1. Raises 19000 when the selection changes.
    bool SetCurSel(int index);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    QString GetLBText(int index) const;
    intptr_t GetItemData(int index) const;
    int InsertItem(int index, const QString& text, int icon = -1, intptr_t data = 0);
    bool DeleteString(int index);
    void ResetContent();
    // Shows the popup list (a real popup window).
    void DropDown();
    void CloseUp();
    bool IsDroppedDown() const;

    bool InitFromXml(const SXmlNode& node) override;

protected:
    void OnPaint(QPainter& painter) override;
    void OnClick() override;
    // Space/Enter/F4/Alt+Down open the list; Up/Down pick the previous or
    // next item without opening it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Item {
        QString text;
        int icon = -1;
        intptr_t data = 0;
    };
    std::vector<Item> m_items;
    int m_curSel = -1;
    int m_pendingSel = -1;
    bool m_dropDownOnly = true;
    int m_dropHeight = 200;
    int m_itemHeight = 30;
    ISkinObjPtr m_btnSkin;
    ISkinObjPtr m_itemSkin;
    std::optional<QColor> m_listBackground;
    std::optional<QColor> m_listText;
    QString m_listFont;
    QPointer<QWidget> m_popup;
    friend struct SComboBoxAttrs;
};
