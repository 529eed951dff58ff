#pragma once
// "tabctrl" with "page" children: only the current page is visible. Pages fill
// the area beside the tab strip; tabHeight="0" (or neither tabHeight nor
// tabSkin) means invisible tabs and pages fill the whole content box.
// SetCurSel raises 11000 (cancelable) and 11001, also from code.
#include "ui/STabPage.h"
#include "ui/SWindow.h"

class STabCtrl : public SWindow {
    Q_OBJECT
public:
    explicit STabCtrl(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    int GetItemCount() const;
    STabPage* GetPage(int index) const;
    int GetCurSel() const { return m_curSel; }
    // False when the index is out of range or a subscriber cancelled.
    bool SetCurSel(int index);
    bool SetCurSel(const QString& title);
    void OnInitFinished() override;
    void UpdateChildrenPosition() override;

protected:
    void OnPaint(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void PlacePages();
    QRect TabRect(int index) const;
    std::vector<STabPage*> Pages() const;
    int m_curSel = 0;
    int m_tabHeight = -1;  // -1 unset
    int m_tabWidth = 80;
    int m_tabAlign = 0;  // 0 top, 1 left, 2 bottom, 3 right
    ISkinObjPtr m_tabSkin;
    bool m_initialised = false;
};
