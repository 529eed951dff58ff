/*
 * A combobox control that keeps its items in a vector and the selected index in m_curSel, where -1
 * means none, and copies the selected item's text into the window text. Items and the popup list's
 * look come from the layout in InitFromXml or from the insert and delete calls. A cursel attribute
 * met while loading is parked in m_pendingSel and applied after the base init. DropDown builds a
 * new self-deleting popup from the items each time it opens, and the popup's choice comes back
 * through SetCurSel, which raises the selection-change event. Clicks toggle the popup; the arrow
 * keys step the selection.
 */
#include "ui/SComboBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/SAccessible.h"
#include "ui/SAttrParse.h"
#include "ui/SPopupList.h"
#include "ui/SSkinPool.h"
#include "ui/SUIDef.h"

namespace {

// The open list; deletes itself when closed.
class SComboPopup : public SPopupList {
public:
    SComboPopup(std::vector<Entry> entries, int current, Look look, std::function<void(int)> chosen)
        : SPopupList(std::move(entries), current, std::move(look)), m_chosen(std::move(chosen)) {
        // Closing the popup frees it. The combobox holds it only through a QPointer, which becomes
        // null once the popup is deleted.
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void OnChosen(int index) override { m_chosen(index); }

private:
    std::function<void(int)> m_chosen;
};

}  // namespace

const SWindowClass& SComboBox::Class() {
    static const SWindowClass cls(
        "combobox", &SWindow::Class(), [] { return new SComboBox; },
        {
            {"dropdown", SAttrEffect::Repaint, SAttrBool(&SComboBox::m_dropDownOnly)},
            {"dropheight", SAttrEffect::Repaint, SAttrInt(&SComboBox::m_dropHeight, 200, 1)},
            {"cursel", SAttrEffect::Repaint,
             SAttr<SComboBox>([](SComboBox& c, const QString& v, bool loading) {
                 // An unparsable value gives -1. Outside loading, any out-of-range value clears
                 // the selection through SetCurSel.
                 const int index = sattr::ParseInt(v, -1);
                 if (loading) {
                     c.m_pendingSel = index;  // applied once the items are loaded
                     return true;
                 }
                 return c.SetCurSel(index);
             })},
            {"btnskin", SAttrEffect::Repaint, SAttrSkin(&SComboBox::m_btnSkin)},
        });
    return cls;
}

SComboBox::SComboBox(QWidget* parent) : SWindow(parent) { setFocusPolicy(Qt::StrongFocus); }

SComboBox::~SComboBox() { delete m_popup; }

bool SComboBox::InitFromXml(const SXmlNode& node) {
    if (SXmlNodePtr list = node.Child("liststyle")) {
        // The class first, then the element's own attributes.
        std::vector<std::pair<QString, QString>> attrs;
        // The style class's attributes come first and the element's own are appended after them.
        // Because the loop lets a later key overwrite an earlier one, the element's value wins. An
        // itemheight below 1 becomes 1, and an unparsable one becomes 30.
        if (SXmlNodePtr style = SUIDef::Instance().Style(list->Attr("class"))) attrs = style->attrs;
        attrs.insert(attrs.end(), list->attrs.begin(), list->attrs.end());
        for (const auto& [key, value] : attrs) {
            const QString k = key.toLower();
            if (k == "itemheight")
                m_itemHeight = std::max(1, sattr::ParseInt(value, 30));
            else if (k == "itemskin")
                m_itemSkin = SSkinPool::GetSkin(value.trimmed());
            else if (k == "colorbkgnd")
                m_listBackground = sattr::ParseColor(value);
            else if (k == "colortext")
                m_listText = sattr::ParseColor(value);
            else if (k == "font")
                m_listFont = value;
        }
    }
    if (SXmlNodePtr items = node.Child("items")) {
        for (const auto& item : items->children) {
            // A text attribute takes priority over the element's inner text. The icon defaults to
            // -1 and the data to 0.
            const QString text = item->HasAttr("text") ? item->Attr("text") : item->text.trimmed();
            m_items.push_back({sattr::ResolveString(text),
                               sattr::ParseInt(item->Attr("icon", "-1"), -1),
                               static_cast<intptr_t>(item->Attr("data", "0").toLongLong())});
        }
    }
    const bool ok = SWindow::InitFromXml(node);
    if (m_pendingSel >= 0) SetCurSel(m_pendingSel);  // raises 19000 during load, as the layout asks
    // Cleared so that a later InitFromXml does not re-apply an old selection.
    m_pendingSel = -1;
    return ok;
}

bool SComboBox::SetCurSel(int index) {
    // With 3 items, SetCurSel(5) or SetCurSel(-7) becomes -1 and clears the selection. Setting the
    // index already selected returns early and raises no event.
    if (index < -1 || index >= GetCount()) index = -1;
    if (index == m_curSel) return true;
    m_curSel = index;
    SetWindowText(index >= 0 ? m_items[index].text : QString());
    saccess::NotifyValueChanged(this);
    EventArgs args;
    args.id = sevt::CbSelChange;
    args.newSel = index;
    FireEvent(args);
    return true;
}

QString SComboBox::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index].text : QString();
}

intptr_t SComboBox::GetItemData(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index].data : 0;
}

int SComboBox::InsertItem(int index, const QString& text, int icon, intptr_t data) {
    // An out-of-range index appends the item. If items A, B, C have B selected (index 1),
    // inserting at 0 or 1 moves the selection to 2, still B. No event is raised and the window
    // text stays as it was. A selection of -1 is never shifted.
    if (index < 0 || index > GetCount()) index = GetCount();
    m_items.insert(m_items.begin() + index, Item{text, icon, data});
    if (m_curSel >= index) ++m_curSel;
    return index;
}

bool SComboBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return false;
    m_items.erase(m_items.begin() + index);
    // Deleting the selected item clears the selection without raising the change event. Deleting
    // an earlier item shifts the index down by one.
    if (m_curSel == index) {
        m_curSel = -1;
        SetWindowText(QString());
    } else if (m_curSel > index) {
        --m_curSel;
    }
    return true;
}

void SComboBox::ResetContent() {
    // The selection is cleared without raising the change event.
    m_items.clear();
    m_curSel = -1;
    SetWindowText(QString());
}

bool SComboBox::IsDroppedDown() const { return m_popup && m_popup->isVisible(); }

void SComboBox::DropDown() {
    // An empty list never opens. The drop-down event is raised before the popup is built.
    if (IsDroppedDown() || m_items.empty()) return;
    FireEvent(sevt::CbDropDown);
    // Deletes any earlier popup that is still held but hidden; deleting a null QPointer does
    // nothing.
    delete m_popup;
    SPopupList::Look look;
    look.itemHeight = m_itemHeight;
    look.itemSkin = m_itemSkin;
    // Without list colours or a list font, the popup takes the fallback window background and the
    // control's own state-0 text colour and font.
    look.background = m_listBackground.value_or(sfallback::kWindow);
    look.text = m_listText.value_or(GetTextColor(0));
    look.font = m_listFont.isNull()
                    ? GetFont(0)
                    : sattr::ParseFont(m_listFont, SUIDef::Instance().DefaultFont());
    std::vector<SPopupList::Entry> entries;
    for (const Item& item : m_items) entries.push_back({item.text});
    auto* popup = new SComboPopup(std::move(entries), m_curSel, look,
                                  [this](int index) { SetCurSel(index); });
    // For example, 4 items at 30 pixels give min(200, 120) + 2 = 122. With 10 items the height is
    // capped at 200 + 2 = 202.
    const int height = std::min(m_dropHeight, GetCount() * m_itemHeight) + 2;
    // The popup is placed just below the control, in screen coordinates, with the control's width.
    popup->setGeometry(QRect(mapToGlobal(QPoint(0, this->height())), QSize(width(), height)));
    m_popup = popup;
    popup->show();
}

void SComboBox::CloseUp() {
    if (m_popup) m_popup->close();
}

void SComboBox::OnClick() {
    if (IsDroppedDown())
        CloseUp();
    else
        DropDown();
}

void SComboBox::keyPressEvent(QKeyEvent* event) {
    const bool alt = event->modifiers() & Qt::AltModifier;
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F4:
            PerformClick();
            return;
        case Qt::Key_Down:
            // Alt+Down toggles the list like a click. Plain Down selects item 0 when nothing is
            // selected and stops at the last item. Up stops at item 0 and does nothing when
            // nothing is selected.
            if (alt)
                PerformClick();
            else if (m_curSel + 1 < GetCount())
                SetCurSel(m_curSel + 1);
            return;
        case Qt::Key_Up:
            if (m_curSel > 0) SetCurSel(m_curSel - 1);
            return;
        default:
            SWindow::keyPressEvent(event);
    }
}

void SComboBox::OnPaint(QPainter& painter) {
    DrawBackground(painter);
    const QRect content = ContentRect();
    QRect textRect = content;
    // The button skin is right-aligned and centred vertically, and the text area ends 2 pixels
    // left of it.
    if (m_btnSkin) {
        const QSize cell = m_btnSkin->GetSkinSize();
        const QRect btn(content.right() - cell.width() + 1,
                        content.top() + (content.height() - cell.height()) / 2, cell.width(),
                        cell.height());
        m_btnSkin->Draw(painter, btn, GetState());
        textRect.setRight(btn.left() - 2);
    }
    painter.setFont(GetFont(GetState()));
    painter.setPen(GetTextColor(GetState()));
    // The text is inset 4 pixels and elided at the right when it is wider than the space left.
    painter.drawText(textRect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(painter.font())
                         .elidedText(GetWindowText(), Qt::ElideRight, textRect.width() - 4));
}
