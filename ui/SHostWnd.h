#pragma once
// A top-level window drawn entirely by its layout: frameless, optionally
// translucent (the root's padding is then its shadow band, shown only where
// a compositor blends it and never around the maximised window), with
// caption dragging, resize bands, maximise/restore/minimise
// and its title from the layout. It owns the control tree (root fills the
// window), the event map, timers and the drop targets, and receives window
// messages by id.
//
// Threads: everything runs on the window thread except SendMessage and
// PostMessage (and the handle from GetMessageTarget), which any thread may
// call: a send from another thread blocks until the window thread has handled
// the message (also while a modal dialog runs its loop); a send on the window
// thread is a direct call; posts are always queued. A message to a destroyed
// window is dropped and answers 0; a sender still waiting when the window is
// destroyed before its message started returns 0 at once (no deadlock at
// shutdown), while a handler already running is waited for.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/IMessageTarget.h"
#include "ui/SEventMap.h"
#include "ui/SMessages.h"
#include "ui/SWindow.h"
#include "ui/SXmlNode.h"

class QTimer;
class SSkinPool;
namespace sfocus {
class SFocusMark;
}

// Receives what is dropped on a registered control: local file and folder
// paths only (anything else is refused before it gets here). Window thread.
class IDropTarget {
public:
    virtual ~IDropTarget() = default;
    virtual void OnDropPaths(const std::vector<std::wstring>& paths) = 0;
};

class SHostWnd : public QWidget, public IMessageTarget, public SChildLookup<SHostWnd> {
    Q_OBJECT
public:
    // layoutName: a resource name such as "LAYOUT:XML_MAINWND" or a file path.
    explicit SHostWnd(const QString& layoutName = QString());
    explicit SHostWnd(const std::wstring& layoutName)
        : SHostWnd(QString::fromStdWString(layoutName)) {}
    ~SHostWnd() override;

    // Loads the layout and builds the window (hidden); delivers WM_CREATE.
    // owner: the window this one belongs to (centring, modality); may be null.
    // False when the layout cannot be loaded.
    bool Create(SHostWnd* owner = nullptr);
    // Same from layout XML text (tests, generated layouts).
    bool CreateFromXml(const QByteArray& xml, SHostWnd* owner = nullptr);

    SWindow* GetRoot() const { return m_root; }
    SHostWnd* GetOwner() const { return m_owner; }
    // Searches the root's tree; the wide-text and typed forms come from
    // SChildLookup.
    SWindow* FindChildByName(const QString& name) const;
    SWindow* FindChildByID(int id) const;
    using SChildLookup<SHostWnd>::FindChildByName;

    // ---- messages
    std::intptr_t SendMessage(unsigned msg, std::uintptr_t wParam = 0,
                              std::intptr_t lParam = 0) override;
    void PostMessage(unsigned msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // A handle that outlives the window: sends and posts through it are
    // dropped (answer 0) once the window is destroyed. Any thread.
    std::shared_ptr<IMessageTarget> GetMessageTarget() const;
    // Posts through a handle from GetMessageTarget (queued; dropped once the
    // window is gone). False when target is not such a handle. Any thread.
    static bool PostMessageTo(const std::shared_ptr<IMessageTarget>& target, unsigned msg,
                              std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Override to handle messages; set handled when the message was taken.
    // Unhandled messages get the default handling (system commands, close).
    virtual std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                               std::intptr_t lParam, bool& handled);

    // ---- events
    SEventMap& EventMap() { return m_eventMap; }
    // Called for every event that reaches the host; the default runs the event
    // map. Answers true when handled.
    virtual bool _HandleEvent(EventArgs& args);

    // ---- window operations
    void ShowWindow(int command);
    // Centres on `on`, else on the owner, else on the screen.
    void CenterWindow(QWidget* on = nullptr);
    void MoveWindow(int x, int y, int width, int height);
    // Hides the window, drops its controls' messages and timers, and ends the
    // application loop when the window is the application's main window.
    void DestroyWindow();
    bool IsWindow() const { return m_created && !m_destroyed; }
    bool IsResizable() const { return m_resizable; }
    void ToggleMaximize();
    QString GetTitle() const { return windowTitle(); }
    // The whole window as a picture (drawn offscreen when needed).
    QImage Capture();

    // ---- timers (window thread)
    void SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    virtual void OnTimer(int id);

    // ---- drag and drop
    bool RegisterDragDrop(SWindow* control, std::shared_ptr<IDropTarget> target);
    void RevokeDragDrop(SWindow* control);

    // Relayouts the whole tree.
    void UpdateLayout();

    // The mark drawn round the control the keyboard focused (made on the
    // first Tab; null before). Owned by the window.
    sfocus::SFocusMark* FocusMark() const { return m_focusMark; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Tab and Shift+Tab: the next or previous interactive control in reading
    // order, wrapping, marked as keyboard focus.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    // After the layout is built, before WM_CREATE.
    virtual void OnLayoutLoaded() {}

    bool m_isDialog = false;

private:
    friend class SHostDialog;
    struct Handle;
    bool BuildFromNode(const SXmlNode& soui);
    void ApplyHostAttributes(const SXmlNode& soui);
    std::intptr_t DispatchMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
    std::intptr_t DefaultMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);

    QString m_layoutName;
    SHostWnd* m_owner = nullptr;
    SWindow* m_root = nullptr;
    SEventMap m_eventMap;
    std::shared_ptr<Handle> m_handle;
    std::unique_ptr<SSkinPool> m_localSkins;
    std::map<int, QTimer*> m_timers;
    std::map<QObject*, std::shared_ptr<IDropTarget>> m_dropTargets;

    bool m_created = false;
    bool m_destroyed = false;
    bool m_resizable = false;
    bool m_translucent = false;
    bool m_composited = true;                   // the desktop blends translucent pixels
    QMargins m_shadow;                          // a translucent window's soft shadow band
    QWidget* m_cutEdge = nullptr;               // the edge drawn where the band is cut off (child)
    sfocus::SFocusMark* m_focusMark = nullptr;  // child
    int m_wndType = 0;                          // 0 undefine, 1 appMain, 2 normal
    QMargins m_resizeBands;
    int m_lastSizeKind = -1;
};
