/*
 * Makes the framework's controls visible to assistive tools through Qt accessibility. A factory,
 * installed once by saccess::Install, builds one of three interfaces per object: ControlInterface
 * for a control, HostInterface for a host window, and PopupInterface for a popup list, which in
 * turn makes a PopupItemInterface for each entry. The reported tree is the control tree, with
 * hidden controls left out, other widgets looked through and list rows ordered by item index.
 * Controls call the Notify functions on changes, and each event goes first to the observer set by
 * SetEventObserver, then to Qt.
 */
#include "ui/SAccessible.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <vector>

#include "ui/SButton.h"
#include "ui/SCaption.h"
#include "ui/SCheckBox.h"
#include "ui/SComboBox.h"
#include "ui/SEdit.h"
#include "ui/SHostDialog.h"
#include "ui/SHostWnd.h"
#include "ui/SImageWnd.h"
#include "ui/SItemPanel.h"
#include "ui/SListView.h"
#include "ui/SPopupList.h"
#include "ui/SProgress.h"
#include "ui/SRadioBox.h"
#include "ui/SSliderBar.h"
#include "ui/SStatic.h"
#include "ui/STabCtrl.h"
#include "ui/STabPage.h"

namespace {

// A function-local static, so it exists on first use; it stays empty until SetEventObserver sets
// it.
std::function<void(QAccessibleEvent*)>& Observer() {
    static std::function<void(QAccessibleEvent*)> observer;
    return observer;
}

// The observer sees each event before Qt does; with none set, only Qt gets it.
void Raise(QAccessibleEvent* event) {
    if (Observer()) Observer()(event);
    QAccessible::updateAccessibility(event);
}

// The list view a row belongs to (rows sit in the view's viewport).
SListView* ListOfRow(const SItemPanel* row) {
    // Walks up past the viewport to the first list view; null when the row is in none.
    for (QWidget* w = row->parentWidget(); w; w = w->parentWidget())
        if (auto* list = qobject_cast<SListView*>(w)) return list;
    return nullptr;
}

bool IsRow(const SWindow* control) { return qobject_cast<const SItemPanel*>(control) != nullptr; }

// A plain window acts as a button when a press on it reaches a command
// handler: one of its own subscribers or a rule of the host's event map for
// its id or name.
bool HasCommand(const SWindow* control) {
    // The control's own subscribers are checked first, then the host's event map by id or name. A
    // control with no host and no subscriber has no command.
    if (control->HasSubscriber(sevt::Command)) return true;
    SHostWnd* host = control->GetContainer();
    return host && host->EventMap().HasRuleFor(sevt::Command, control->GetID(), control->GetName());
}

// Appends the controls that represent `parent`'s children to assistive tools,
// in tree order: hidden ones are left out, widgets that are not controls
// (a list's viewport) are looked through, a text field's inner Qt line edit
// and scroll bars are part of their control.
void CollectChildren(const QWidget* parent, std::vector<QWidget*>& out) {
    for (QObject* object : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(object);
        // Top-level windows and hidden widgets are skipped together with everything below them.
        if (!widget || widget->isWindow() || widget->isHidden()) continue;
        // A control is added but not entered: its own interface reports its children.
        if (qobject_cast<SWindow*>(widget)) {
            out.push_back(widget);
            continue;
        }
        // Under a text field, widgets that are not controls are dropped instead of looked through.
        if (qobject_cast<SEdit*>(const_cast<QWidget*>(parent))) continue;
        // Any other widget that is not a control is transparent: the controls below it count as
        // the parent's children.
        CollectChildren(widget, out);
    }
}

std::vector<QWidget*> ChildrenOf(const QWidget* widget) {
    std::vector<QWidget*> out;
    CollectChildren(widget, out);
    if (qobject_cast<const SListView*>(widget)) {
        // Recycled rows sit in the viewport in any order: present them by position.
        std::stable_sort(out.begin(), out.end(), [](QWidget* a, QWidget* b) {
            auto* ra = qobject_cast<SItemPanel*>(a);
            auto* rb = qobject_cast<SItemPanel*>(b);
            // Rows go before everything else and in item-index order; the stable sort keeps the
            // others in tree order. Example: row 5, a scroll bar, row 2 becomes row 2, row 5,
            // scroll bar.
            if (!ra || !rb) return ra != nullptr && rb == nullptr;
            return ra->GetItemIndex() < rb->GetItemIndex();
        });
    }
    return out;
}

// The texts shown inside a control (a list row's cells), in tree order.
void CollectTexts(const SWindow* control, QStringList& out) {
    // Depth first, each child's text before its children's texts; a hidden child's whole subtree
    // is skipped.
    for (SWindow* child : control->Children()) {
        if (child->isHidden()) continue;
        const QString text = child->GetWindowText().trimmed();
        if (!text.isEmpty()) out << text;
        CollectTexts(child, out);
    }
}

// A label placed just before a control that has no text of its own (the
// "输出目录：" before the output field): the closest preceding visible text
// among its siblings.
QString LabelBefore(const SWindow* control) {
    const SWindow* parent = control->GetParentWnd();
    if (!parent) return {};
    const auto& siblings = parent->Children();
    // Walks backwards through the siblings from the control.
    auto it = std::find(siblings.begin(), siblings.end(), control);
    while (it != siblings.begin()) {
        --it;
        if ((*it)->isHidden()) continue;
        // The nearest visible sibling decides: a static gives its text, and any other control
        // means no label.
        if (qobject_cast<SStatic*>(*it)) {
            QString text = (*it)->GetWindowText().trimmed();
            while (text.endsWith(QChar(0xff1a)) || text.endsWith(':')) text.chop(1);
            return text;
        }
        return {};
    }
    return {};
}

// The roles that fall back to the control's name, so that tools can tell such controls apart.
bool IsInteractive(QAccessible::Role role) {
    switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::Slider:
        case QAccessible::List:
            return true;
        default:
            return false;
    }
}

class ControlInterface : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ControlInterface(SWindow* control) : QAccessibleWidget(control) {}

    SWindow* Control() const { return static_cast<SWindow*>(widget()); }

    // Worked out on each call from the control's current class and command wiring.
    QAccessible::Role role() const override { return saccess::RoleOf(Control()); }

    QString text(QAccessible::Text t) const override {
        SWindow* c = Control();
        switch (t) {
            case QAccessible::Name:
                return Name();
            case QAccessible::Description:
                // The tooltip when it did not already give the name.
                return c->GetToolTipText() == Name() ? QString() : c->GetToolTipText();
            case QAccessible::Value:
                // The value is the combo box's selected entry text, the field's text or the
                // progress value as a number; other controls have none.
                if (auto* combo = qobject_cast<SComboBox*>(c))
                    return combo->GetLBText(combo->GetCurSel());
                if (auto* edit = qobject_cast<SEdit*>(c)) return edit->GetWindowText();
                if (auto* bar = qobject_cast<SProgress*>(c))
                    return QString::number(bar->GetValue());
                return {};
            default:
                return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        SWindow* c = Control();
        QAccessible::State s = QAccessibleWidget::state();
        // Keyboard reachability is what tools mean by focusable.
        QWidget* focusTarget = c->focusProxy() ? c->focusProxy() : c;
        // A control with a focus proxy is judged by the proxy's policy and focus; a disabled
        // control is never focusable.
        s.focusable = (focusTarget->focusPolicy() & Qt::TabFocus) != 0 && c->isEnabled();
        s.focused = focusTarget->hasFocus();
        s.invisible = !c->isVisible();
        const QAccessible::Role r = role();
        if (r == QAccessible::CheckBox || r == QAccessible::RadioButton) {
            s.checkable = true;
            s.checked = c->IsChecked();
        }
        // A row is selected when its index is the list's selection, focusable only inside a list,
        // and focused only when it is selected and the list holds the keyboard. Example: with
        // selection 3 in a focused list, row 3 is selected and focused, and row 4 is neither.
        if (auto* row = qobject_cast<SItemPanel*>(c)) {
            SListView* list = ListOfRow(row);
            s.selectable = true;
            s.selected = list && list->GetSel() == row->GetItemIndex();
            s.focusable = list != nullptr;
            s.focused = s.selected && list && list->hasFocus();
        }
        if (auto* edit = qobject_cast<SEdit*>(c)) {
            s.editable = !edit->IsReadOnly();
            s.readOnly = edit->IsReadOnly();
        }
        if (auto* combo = qobject_cast<SComboBox*>(c)) {
            s.hasPopup = true;
            s.expanded = combo->IsDroppedDown();
            s.collapsed = !combo->IsDroppedDown();
        }
        if (r == QAccessible::PushButton) s.pressed = c->IsPushed();
        return s;
    }

    // ---- tree: the control tree, hidden controls left out
    int childCount() const override { return static_cast<int>(ChildrenOf(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const auto kids = ChildrenOf(widget());
        if (index < 0 || index >= static_cast<int>(kids.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(kids[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        const auto kids = ChildrenOf(widget());
        const auto it = std::find(kids.begin(), kids.end(), child->object());
        return it == kids.end() ? -1 : static_cast<int>(it - kids.begin());
    }
    QAccessibleInterface* parent() const override {
        // The nearest ancestor that is a control or a host; viewports in between are skipped, as
        // CollectChildren skips them going down.
        for (QWidget* w = widget()->parentWidget(); w; w = w->parentWidget())
            if (qobject_cast<SWindow*>(w) || qobject_cast<SHostWnd*>(w))
                return QAccessible::queryAccessibleInterface(w);
        return QAccessibleWidget::parent();
    }
    QAccessibleInterface* focusChild() const override {
        QWidget* focus = QApplication::focusWidget();
        // When focus is not inside this control, a focused list still reports its selected row, if
        // a panel exists for it, because the keyboard sits on the list itself.
        if (!focus || !widget()->isAncestorOf(focus)) {
            if (auto* list = qobject_cast<SListView*>(widget()); list && list->hasFocus())
                if (SItemPanel* row = list->GetItemPanel(list->GetSel()))
                    return QAccessible::queryAccessibleInterface(row);
            return nullptr;
        }
        // The control holding the focus (a text field's inner line edit
        // counts as the field).
        for (QWidget* w = focus; w && w != widget(); w = w->parentWidget())
            if (qobject_cast<SWindow*>(w)) return QAccessible::queryAccessibleInterface(w);
        return nullptr;
    }

    // ---- actions
    QStringList actionNames() const override {
        QStringList names;
        // A disabled control offers no actions, not even set-focus.
        if (!Control()->isEnabled()) return names;
        switch (role()) {
            case QAccessible::PushButton:
            case QAccessible::ListItem:
            case QAccessible::PageTab:
                // Rows and tabs are pressed, checks and radios are toggled, and a combo box shows
                // its menu.
                names << pressAction();
                break;
            case QAccessible::CheckBox:
            case QAccessible::RadioButton:
                names << toggleAction();
                break;
            case QAccessible::ComboBox:
                names << showMenuAction();
                break;
            default:
                break;
        }
        // Set-focus is offered only when state() reports the control focusable.
        if (state().focusable) names << setFocusAction();
        return names;
    }
    void doAction(const QString& action) override {
        SWindow* c = Control();
        if (!c->isEnabled()) return;
        if (action == setFocusAction()) {
            c->setFocus(Qt::OtherFocusReason);
            return;
        }
        // Press, toggle and show-menu all lead to the same handling by control class below.
        if (action != pressAction() && action != toggleAction() && action != showMenuAction())
            return;
        if (auto* row = qobject_cast<SItemPanel*>(c)) {
            // Pressing a row selects it in its list.
            if (SListView* list = ListOfRow(row)) list->SetSel(row->GetItemIndex(), true);
            return;
        }
        if (auto* page = qobject_cast<STabPage*>(c)) {
            // A tab page is chosen through its tab control, by its title.
            if (auto* tabs = qobject_cast<STabCtrl*>(page->GetParentWnd()))
                tabs->SetCurSel(page->GetTitle());
            return;
        }
        if (auto* combo = qobject_cast<SComboBox*>(c)) {
            combo->DropDown();
            return;
        }
        // Any other control is clicked as if by the user.
        c->PerformClick();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // ---- value (sliders, progress bars)
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The value interface is offered only for an SProgress; the value getters read an
        // SProgress the same way and report 0 otherwise.
        if (t == QAccessible::ValueInterface && qobject_cast<SProgress*>(widget()))
            return static_cast<QAccessibleValueInterface*>(this);
        // A text field's text interfaces come from Qt's interface for its inner line edit; without
        // one, the base class answers.
        if ((t == QAccessible::TextInterface || t == QAccessible::EditableTextInterface))
            if (auto* edit = qobject_cast<SEdit*>(widget()))
                // The field's text is its inner line edit's: Qt's own interface serves it.
                if (QAccessibleInterface* inner =
                        QAccessible::queryAccessibleInterface(edit->LineEdit()))
                    return inner->interface_cast(t);
        return QAccessibleWidget::interface_cast(t);
    }
    QVariant currentValue() const override {
        auto* bar = qobject_cast<SProgress*>(widget());
        return bar ? bar->GetValue() : 0;
    }
    void setCurrentValue(const QVariant& value) override {
        // Only an enabled SSliderBar takes a written value, through the user path; any other
        // widget ignores it.
        if (auto* slider = qobject_cast<SSliderBar*>(widget()); slider && slider->isEnabled())
            slider->SetValueByUser(value.toInt());
    }
    QVariant maximumValue() const override {
        auto* bar = qobject_cast<SProgress*>(widget());
        return bar ? bar->GetMax() : 0;
    }
    QVariant minimumValue() const override {
        auto* bar = qobject_cast<SProgress*>(widget());
        return bar ? bar->GetMin() : 0;
    }
    QVariant minimumStepSize() const override { return 1; }

private:
    // The first rule that gives a name wins: cell texts for a row, the title for a tab, the
    // control's own text, a button's child texts, the label before it, the tooltip, then the
    // internal name for interactive roles. Example: a row with cells "a.jpg" and "Done" is named
    // "a.jpg, Done".
    QString Name() const {
        SWindow* c = Control();
        if (auto* row = qobject_cast<SItemPanel*>(c)) {
            QStringList texts;
            CollectTexts(row, texts);
            return texts.join(QStringLiteral(", "));
        }
        if (auto* page = qobject_cast<STabPage*>(c)) return page->GetTitle();
        // A field's and a combo box's text is their value, not their name.
        if (!qobject_cast<SEdit*>(c) && !qobject_cast<SComboBox*>(c)) {
            const QString text = c->GetWindowText().trimmed();
            if (!text.isEmpty()) return text;
        }
        // A button whose text is a child text control (a text over a skin).
        if (role() == QAccessible::PushButton) {
            QStringList texts;
            CollectTexts(c, texts);
            if (!texts.isEmpty()) return texts.join(' ');
        }
        // A field's label names it; its tooltip may be its value (a path).
        const QAccessible::Role r = role();
        // These roles take their name from the label before them rather than from the tooltip.
        if (r == QAccessible::EditableText || r == QAccessible::Slider ||
            r == QAccessible::ComboBox || r == QAccessible::List) {
            const QString label = LabelBefore(c);
            if (!label.isEmpty()) return label;
        }
        // When the tooltip becomes the name, text() returns an empty description.
        if (!c->GetToolTipText().isEmpty()) return c->GetToolTipText();
        // A name for tools to tell interactive controls apart, never shown.
        return IsInteractive(r) ? c->GetName() : QString();
    }
};

// The host window: the root control's children are its children (the root
// itself only fills the window).
class HostInterface : public QAccessibleWidget {
public:
    // The role is Dialog for an SHostDialog and Window for any other host.
    explicit HostInterface(SHostWnd* host)
        : QAccessibleWidget(
              host, qobject_cast<SHostDialog*>(host) ? QAccessible::Dialog : QAccessible::Window) {}
    SHostWnd* Host() const { return static_cast<SHostWnd*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return Host()->GetTitle();
        return QAccessibleWidget::text(t);
    }
    // Reports the root control as its only child, and no child when there is no root.
    int childCount() const override { return Host()->GetRoot() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Host()->GetRoot()
                   ? QAccessible::queryAccessibleInterface(Host()->GetRoot())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == Host()->GetRoot() ? 0 : -1;
    }
    QAccessibleInterface* focusChild() const override {
        QWidget* focus = QApplication::focusWidget();
        // Focus in another top-level window does not belong to this host.
        if (!focus || focus->window() != Host()) return nullptr;
        for (QWidget* w = focus; w; w = w->parentWidget())
            if (qobject_cast<SWindow*>(w)) return QAccessible::queryAccessibleInterface(w);
        return nullptr;
    }
};

// One item of a popup list: a menu item or a combo box's list item.
class PopupItemInterface : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PopupItemInterface(SPopupList* popup, int index) : m_popup(popup), m_index(index) {}
    // The QPointer turns null once the popup is destroyed, and an index at or past Count turns
    // invalid when the list shrinks; the other methods check this first.
    bool isValid() const override { return m_popup && m_index < m_popup->Count(); }
    // An item has no QObject of its own; it is only an index into the popup, so PopupInterface
    // keeps track of the items it made.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_popup ? m_popup->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_popup.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? m_popup->EntryAt(m_index).text : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect r = m_popup->ItemRect(m_index);
        return QRect(m_popup->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        // A separator keeps its role in menus and in lists alike; any other entry is a MenuItem in
        // a menu and a ListItem in a list.
        if (isValid() && m_popup->EntryAt(m_index).separator) return QAccessible::Separator;
        return m_popup && m_popup->IsMenu() ? QAccessible::MenuItem : QAccessible::ListItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) return s;
        s.focusable = !m_popup->EntryAt(m_index).separator;
        // Focus follows the hovered entry; only a list popup, not a menu, has a selection.
        s.focused = m_popup->HoverIndex() == m_index;
        s.selectable = !m_popup->IsMenu();
        s.selected = m_popup->SelectedIndex() == m_index;
        // Invisible when the item lies outside the popup's visible area, scrolled away for
        // example.
        s.invisible = !m_popup->rect().intersects(m_popup->ItemRect(m_index));
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override {
        return isValid() && !m_popup->EntryAt(m_index).separator ? QStringList{pressAction()}
                                                                 : QStringList{};
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) m_popup->Choose(m_index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<SPopupList> m_popup;
    int m_index;
};

class PopupInterface : public QAccessibleWidget {
public:
    explicit PopupInterface(SPopupList* popup)
        : QAccessibleWidget(popup, popup->IsMenu() ? QAccessible::PopupMenu : QAccessible::List) {}
    SPopupList* Popup() const { return static_cast<SPopupList*>(widget()); }
    int childCount() const override { return Popup()->Count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= Popup()->Count()) return nullptr;
        // Each item is made on first request, once per index, and registered with Qt's cache so
        // later calls get the same interface. The map is mutable because child() is const.
        auto& items = m_items[index];
        if (!items) {
            items = new PopupItemInterface(Popup(), index);
            QAccessible::registerAccessibleInterface(items);
        }
        return items;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Items not yet made are not found here, and give -1.
        for (const auto& [index, item] : m_items)
            if (item == child) return index;
        return -1;
    }
    QAccessibleInterface* focusChild() const override {
        // The hovered entry is the focus child, made on demand; with no hover there is none.
        return Popup()->HoverIndex() >= 0 ? child(Popup()->HoverIndex()) : nullptr;
    }
    ~PopupInterface() override {
        // Each item made is deleted through Qt's cache, which holds it by unique id.
        for (const auto& [index, item] : m_items)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(item));
    }

private:
    mutable std::map<int, QAccessibleInterface*> m_items;  // registered with Qt's cache
};

// Tried in this order; any other object gets null, so Qt uses its own interfaces for it.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (auto* control = qobject_cast<SWindow*>(object)) return new ControlInterface(control);
    if (auto* host = qobject_cast<SHostWnd*>(object)) return new HostInterface(host);
    if (auto* popup = qobject_cast<SPopupList*>(object)) return new PopupInterface(popup);
    return nullptr;
}

}  // namespace

namespace saccess {

void Install() {
    // The flag makes repeated calls install the factory only once.
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(&Factory);
}

QAccessible::Role RoleOf(const SWindow* c) {
    // The first class that matches sets the role, so a control that casts to several of these
    // classes gets the earliest one.
    if (qobject_cast<const SItemPanel*>(c)) return QAccessible::ListItem;
    if (qobject_cast<const SListView*>(c)) return QAccessible::List;
    if (qobject_cast<const SRadioBox*>(c)) return QAccessible::RadioButton;
    if (qobject_cast<const SCheckBox*>(c)) return QAccessible::CheckBox;
    if (qobject_cast<const SButton*>(c)) return QAccessible::PushButton;
    if (qobject_cast<const SSliderBar*>(c)) return QAccessible::Slider;
    if (qobject_cast<const SProgress*>(c)) return QAccessible::ProgressBar;
    if (qobject_cast<const SEdit*>(c)) return QAccessible::EditableText;
    if (qobject_cast<const SComboBox*>(c)) return QAccessible::ComboBox;
    if (qobject_cast<const STabCtrl*>(c)) return QAccessible::PageTabList;
    if (qobject_cast<const STabPage*>(c)) return QAccessible::PageTab;
    if (qobject_cast<const SStatic*>(c)) return QAccessible::StaticText;
    if (qobject_cast<const SImageWnd*>(c)) return QAccessible::Graphic;
    if (qobject_cast<const SCaption*>(c)) return QAccessible::TitleBar;
    // A plain clickable window counts as a button only when a press reaches a command handler;
    // anything else is a Pane.
    if (c->IsClickableWindow() && HasCommand(c)) return QAccessible::PushButton;
    return QAccessible::Pane;
}

void SetEventObserver(std::function<void(QAccessibleEvent*)> observer) {
    // Replaces any earlier observer; an empty function turns observation off.
    Observer() = std::move(observer);
}

void NotifyChecked(SWindow* control) {
    // A row reports a selection change instead of a checked-state change.
    if (IsRow(control)) {
        // A row's checked state is its selection; in a focused list the
        // selected row is also where the keyboard is.
        QAccessibleEvent selection(control, QAccessible::Selection);
        Raise(&selection);
        SListView* list = ListOfRow(static_cast<SItemPanel*>(control));
        // Focus is raised only when the row is now checked and its list has focus, matching the
        // row rule in state().
        if (control->IsChecked() && list && list->hasFocus()) {
            QAccessibleEvent focus(control, QAccessible::Focus);
            Raise(&focus);
        }
        return;
    }
    // Marks only the checked flag as changed; tools read the new state back.
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(control, changed);
    Raise(&event);
}

void NotifyTextChanged(SWindow* control) {
    // Raised as a name change because the name is mostly derived from the control's text.
    QAccessibleEvent event(control, QAccessible::NameChanged);
    Raise(&event);
}

void NotifyValueChanged(SWindow* control) {
    // A progress bar reports its number and a combo box its selected text; any other control sends
    // an empty QVariant.
    QVariant value;
    if (auto* bar = qobject_cast<SProgress*>(control))
        value = bar->GetValue();
    else if (auto* combo = qobject_cast<SComboBox*>(control))
        value = combo->GetLBText(combo->GetCurSel());
    QAccessibleValueChangeEvent event(control, value);
    Raise(&event);
}

void NotifyPopupItemFocus(QWidget* popup, int index) {
    // A negative index means that no entry is hovered, so nothing is raised.
    if (index < 0) return;
    QAccessibleEvent event(popup, QAccessible::Focus);
    // The child index matches the one PopupInterface::child uses.
    event.setChild(index);
    Raise(&event);
}

}  // namespace saccess
