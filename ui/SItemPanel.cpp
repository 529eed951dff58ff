#include "ui/SItemPanel.h"

#include <QPainter>

#include "ui/SAttrParse.h"
#include "ui/SListView.h"

struct SItemPanelAttrs {
    static SAttrSetter Color(std::optional<QColor> SItemPanel::*slot) {
        return [slot](SWindow& w, const QString& v, bool) {
            auto& panel = static_cast<SItemPanel&>(w);
            panel.*slot = sattr::ParseColor(v);
            return (panel.*slot).has_value();
        };
    }
};

const SWindowClass& SItemPanel::Class() {
    static const SWindowClass cls(
        "itempanel", &SWindow::Class(), nullptr,
        {
            {"colornormal", SAttrEffect::Repaint,
             SItemPanelAttrs::Color(&SItemPanel::m_colorNormal)},
            {"colorhover", SAttrEffect::Repaint, SItemPanelAttrs::Color(&SItemPanel::m_colorHover)},
            {"colorselected", SAttrEffect::Repaint,
             SItemPanelAttrs::Color(&SItemPanel::m_colorSelected)},
        });
    return cls;
}

SItemPanel::SItemPanel(SListView* view, QWidget* parent) : SWindow(parent), m_view(view) {
    SetEventSink([this](EventArgs& args) { return m_view->OnRowEvent(this, args); });
}

void SItemPanel::OnPaint(QPainter& painter) {
    const QRect r = rect();
    const bool selected = IsChecked();
    if (ISkinObjPtr skin = GetSkin()) {
        skin->Draw(painter, r, selected ? 2 : IsHover() ? 1 : 0);
    } else if (selected) {
        painter.fillRect(r, m_colorSelected.value_or(QColor(0, 0, 128)));
    } else if (IsHover() && m_colorHover) {
        painter.fillRect(r, *m_colorHover);
    } else if (m_colorNormal) {
        painter.fillRect(r, *m_colorNormal);
    }
    DrawText(painter, ContentRect(), GetWindowText());
}

// Pressing anywhere in the row selects it, whichever cell was hit; the cell
// then handles the press as usual (a row button still clicks).
bool SItemPanel::OnPressInside() {
    m_view->OnRowPressed(this);
    return true;
}

bool SItemPanel::OnDoubleClickInside() {
    m_view->OnRowDoubleClicked(this);
    return true;
}

// A row's click selects it on press; it is not a command for the host.
void SItemPanel::OnClick() {}
