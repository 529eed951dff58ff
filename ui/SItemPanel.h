#pragma once
// One row window of a list or tile view. Its attributes come from the template
// (colorNormal, colorHover, colorSelected — navy when unset — or a row skin
// with cells normal/hover/selected). Events raised by controls inside the row
// reach the row's subscribers and then the view (which forwards them to the
// host wrapped as 10006), never the host's name rules directly.
#include "ui/SWindow.h"

class SListView;

class SItemPanel : public SWindow {
    Q_OBJECT
public:
    SItemPanel(SListView* view, QWidget* parent);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    int GetItemIndex() const { return m_index; }
    void SetItemIndex(int index) { m_index = index; }
    int ViewType() const { return m_viewType; }
    void SetViewType(int type) { m_viewType = type; }

protected:
    void OnPaint(QPainter& painter) override;
    bool OnPressInside() override;
    bool OnDoubleClickInside() override;
    void OnClick() override;

private:
    friend struct SItemPanelAttrs;
    SListView* m_view;
    int m_index = -1;
    int m_viewType = 0;
    std::optional<QColor> m_colorNormal, m_colorHover, m_colorSelected;
};
