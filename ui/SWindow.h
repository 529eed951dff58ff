#pragma once
// The base control: a rectangle in the control tree with a name and id,
// layout parameters, a background skin, text, state flags and event
// subscribers. Every control of a layout is an SWindow (a Qt widget painted by
// us). Window thread only; the tree owns its children (Qt parent ownership).

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ISkinObj.h"
#include "ui/SChildLookup.h"
#include "ui/SEvents.h"
#include "ui/SLayoutParam.h"
#include "ui/SWindowClass.h"
#include "ui/SXmlNode.h"

class SHostWnd;

// How a container places its children.
enum class SLayoutKind { Anchor, VBox, HBox };

class SWindow : public QWidget, public SChildLookup<SWindow> {
    Q_OBJECT
public:
    explicit SWindow(QWidget* parent = nullptr);
    ~SWindow() override;

    static const SWindowClass& Class();
    virtual const SWindowClass& GetClass() const { return Class(); }

    // ---- identity and tree
    const QString& GetName() const { return m_name; }
    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    SWindow* GetParentWnd() const;
    const std::vector<SWindow*>& Children() const { return m_children; }
    // The host window whose tree holds this control (null while detached).
    SHostWnd* GetContainer() const;
    SHostWnd* GetHostWnd() const { return GetContainer(); }

    // Depth-first search of the descendants (not this window); null when
    // absent. The wide-text and typed forms come from SChildLookup.
    SWindow* FindChildByName(const QString& name) const;
    SWindow* FindChildByID(int id) const;
    using SChildLookup<SWindow>::FindChildByName;

    // ---- attributes
    // Applies one attribute by name (case-insensitive) and, at run time,
    // relayouts or repaints as the attribute needs. Unknown names are ignored
    // (answer true); a rejected value answers false and changes nothing.
    bool SetAttribute(const QString& name, const QString& value, bool loading = false);
    bool SetAttribute(const std::wstring& name, const std::wstring& value, bool loading = false) {
        return SetAttribute(QString::fromStdWString(name), QString::fromStdWString(value), loading);
    }
    // Builds this control's attributes and children from a layout element.
    virtual bool InitFromXml(const SXmlNode& node);
    // Creates child controls for the elements under node (in document order).
    void CreateChildren(const SXmlNode& node);
    // Called once the control and its children are loaded.
    virtual void OnInitFinished() {}

    // ---- state
    void SetVisible(bool visible, bool update = true);
    bool IsVisible() const { return m_visible; }  // own flag; ancestors may still hide it
    void EnableWindow(bool enable, bool update = true);
    bool IsDisabled(bool checkParent = false) const;
    void SetCheck(bool checked);
    bool IsChecked() const { return m_checked; }
    bool IsHover() const { return m_hover; }
    bool IsPushed() const { return m_pushed; }
    // Skin state index: disabled 3, pushed or checked 2, hover 1, else 0.
    int GetState() const;

    virtual void SetWindowText(const QString& text);
    void SetWindowText(const std::wstring& text) { SetWindowText(QString::fromStdWString(text)); }
    QString GetWindowText() const { return m_text; }
    std::wstring GetWindowTextW() const { return m_text.toStdWString(); }
    void SetToolTipText(const QString& text);
    void SetToolTipText(const std::wstring& text) { SetToolTipText(QString::fromStdWString(text)); }
    QString GetToolTipText() const { return toolTip(); }

    // The rectangle the parent's layout assigned, in host-window coordinates.
    QRect GetWindowRect() const;
    // Window rect deflated by margin (host coordinates).
    QRect GetClientRect() const;
    // Client rect deflated by padding, in this control's own coordinates.
    QRect ContentRect() const;
    void Invalidate() { update(); }

    void SetUserData(intptr_t data) { m_userData = data; }
    intptr_t GetUserData() const { return m_userData; }

    ISkinObjPtr GetSkin() const { return m_skin; }
    void SetSkin(ISkinObjPtr skin);

    // ---- text style (unset states fall back to normal, unset normal to the parent)
    QFont GetFont(int state = 0) const;
    QColor GetTextColor(int state = 0) const;

    // ---- events
    // Subscribers run most recently added first; one that answers true stops
    // the event there.
    using EventHandler = std::function<bool(EventArgs&)>;
    void SubscribeEvent(int eventId, EventHandler handler);
    // Raises an event from this control: own subscribers, then the owner if
    // set, else the host window's event map (or the enclosing list row).
    bool FireEvent(EventArgs& args);
    bool FireEvent(int eventId);
    // The command (click) event, as a press and release inside would raise it.
    bool FireCommand() { return FireEvent(sevt::Command); }
    // What a click does (a button's command, a check box's toggle), for
    // keyboard and assistive-tool activation; nothing while disabled.
    void PerformClick() {
        if (isEnabled()) OnClick();
    }
    bool HasSubscriber(int eventId) const;
    // Raises the command event on a click (not mouse-transparent).
    bool IsClickableWindow() const { return m_clickable && !m_msgTransparent; }
    void SetOwner(SWindow* owner) { m_owner = owner; }
    SWindow* GetOwner() const { return m_owner; }
    // Events raised by descendants stop here (list rows) instead of reaching
    // the host; the row forwards them to its list.
    void SetEventSink(std::function<bool(EventArgs&)> sink) { m_eventSink = std::move(sink); }

    // ---- layout
    SLayoutParam& LayoutParam() { return m_layout; }
    const SLayoutParam& LayoutParam() const { return m_layout; }
    SLayoutKind ChildLayoutKind() const { return m_layoutKind; }
    int ChildGravity() const { return m_gravity; }
    int ChildInterval() const { return m_interval; }
    QMargins Margin() const { return m_margin; }
    QMargins Padding() const { return m_padding; }
    // Children that take part in layout: not float, not (invisible and display="0").
    std::vector<SWindow*> LayoutChildren() const;
    // Size this control wants when its size is wrap-content, including padding
    // and margin; avail is the parent's content size.
    virtual QSize GetDesiredSize(int availWidth, int availHeight);
    // Positions all children inside the content box, then their children.
    virtual void UpdateChildrenPosition();
    // After a change of this control's layout attributes: relayout the parent.
    void RequestRelayout();
    // Sets the rectangle in parent coordinates (used by layouts).
    void Move(const QRect& rect);

protected:
    // Painting: background (ncskin/border, skin/colour), then text.
    void paintEvent(QPaintEvent* event) override;
    virtual void OnPaint(QPainter& painter);
    void DrawBackground(QPainter& painter);
    virtual void DrawText(QPainter& painter, const QRect& rect, const QString& text);
    int TextFlags() const;

    // Clickable controls raise the command event on press and release inside.
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second press of a double-click is a press like any other; then the
    // walk of OnDoubleClickInside runs from the control hit towards the root.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    virtual void OnClick();
    // A left press landed on this control or inside it, before the control
    // that was hit handles the press; answering true stops the walk towards
    // the root. List rows select themselves here, so that a press on any of
    // a row's cells (its texts, buttons, boxes) selects the row.
    virtual bool OnPressInside() { return false; }
    // A left double-click landed on this control or inside it; answering true
    // stops the walk towards the root. A control with dblClick="1" raises
    // sevt::DoubleClick here; list rows have their view raise
    // sevt::LvItemDblClick; buttons take it as their own second click.
    virtual bool OnDoubleClickInside();
    void SetClickable(bool clickable) { m_clickable = clickable; }
    bool IsClickable() const { return m_clickable; }
    // Default alignment of text for this class (Qt::Alignment flags).
    virtual int DefaultAlign() const;
    // Called when the control's size changes, before children are laid out.
    virtual void OnSize() {}

    // Text extent for wrap-content sizes.
    QSize TextExtent(int maxWidth) const;

    void AddChild(SWindow* child);
    friend class SLayoutEngine;

private:
    QString m_name;
    int m_id = 0;
    std::vector<SWindow*> m_children;
    SLayoutParam m_layout;
    SLayoutKind m_layoutKind = SLayoutKind::Anchor;
    int m_gravity = 0;
    int m_interval = 0;
    QMargins m_margin;
    QMargins m_padding;
    int m_attrSeq = 0;

    ISkinObjPtr m_skin;
    ISkinObjPtr m_ncSkin;
    std::optional<QColor> m_colorBkgnd;
    std::optional<QColor> m_colorBorder;
    int m_alpha = 255;

    QString m_text;
    std::optional<QFont> m_font[4];
    std::optional<QColor> m_colorText[4];
    std::optional<int> m_align;
    std::optional<int> m_valign;
    std::optional<int> m_textMode;
    bool m_dotted = false;
    bool m_multiLines = false;
    int m_maxWidth = -1;

    bool m_visible = true;
    bool m_checked = false;
    bool m_hover = false;
    bool m_pushed = false;
    bool m_clickable = true;
    bool m_msgTransparent = false;
    bool m_dblClick = false;  // raises sevt::DoubleClick
    intptr_t m_userData = 0;

    std::vector<std::pair<int, EventHandler>> m_subscribers;
    SWindow* m_owner = nullptr;
    std::function<bool(EventArgs&)> m_eventSink;

    friend struct SWindowAttrs;
};
