/*
 * Runs a layout-built window as a modal dialog. DoModal creates the window if needed, disables the
 * owner, sends InitDialog, and spins a nested QEventLoop until EndDialog exits it with the result
 * code. The IDOK and IDCANCEL commands and a close message all lead to EndDialog, and Esc or Enter
 * fires that control's command. m_loop is non-null only while the loop runs, which lets the
 * destructor and the test responder tell.
 */
#include "ui/SHostDialog.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include "ui/STestHooksInternal.h"
#include "ui/SThreadCheck.h"

SHostDialog::SHostDialog(const QString& layoutName) : SHostWnd(layoutName) { m_isDialog = true; }

SHostDialog::~SHostDialog() {
    if (m_loop) m_loop->exit(0);
}

int SHostDialog::DoModal(SHostWnd* owner) {
    S_ASSERT_WINDOW_THREAD(this);
    if (!IsWindow() && !Create(owner)) return 0;
    m_owner = owner;
    m_ended = false;
    m_result = 0;
    setWindowModality(Qt::ApplicationModal);
    // Disabling the owner takes the keyboard focus from its control; it goes
    // back there when the dialog ends (not to the owner's first control).
    QPointer<QWidget> ownerFocus = owner ? owner->focusWidget() : nullptr;
    if (owner) owner->setEnabled(false);
    CenterWindow(owner);
    SendMessage(swm::InitDialog);

    QEventLoop loop;
    m_loop = &loop;
    // EndDialog may already have run in the InitDialog handler; then the dialog is never shown and
    // the loop is skipped.
    if (!m_ended) {
        show();
        if (const auto& responder = stest::ModalResponder()) {
            // Queued so the responder runs inside the loop; it checks again because the dialog may
            // end before the timer fires.
            QTimer::singleShot(0, this, [this, responder] {
                if (m_loop && !m_ended) responder(*this);
            });
        }
        loop.exec(QEventLoop::DialogExec);
    }
    m_loop = nullptr;

    hide();
    if (owner) owner->setEnabled(true);
    if (ownerFocus && ownerFocus->isEnabled() && ownerFocus->isVisible())
        ownerFocus->setFocus(Qt::OtherFocusReason);
    // Destroyed on each return, so IsWindow is false and the next DoModal builds the layout afresh
    // through Create.
    DestroyWindow();
    return m_result;
}

void SHostDialog::EndDialog(int code) {
    S_ASSERT_WINDOW_THREAD(this);
    m_result = code;
    m_ended = true;
    if (m_loop) m_loop->exit(code);
}

bool SHostDialog::_HandleEvent(EventArgs& args) {
    if (SHostWnd::_HandleEvent(args)) return true;
    if (args.id == sevt::Command && (args.idFrom == swm::IdOk || args.idFrom == swm::IdCancel)) {
        EndDialog(args.idFrom);
        return true;
    }
    return false;
}

std::intptr_t SHostDialog::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                                std::intptr_t lParam, bool& handled) {
    // Only while the loop runs; otherwise Close gets the host's default handling, which destroys
    // the window.
    if (msg == swm::Close && m_loop) {
        EndDialog(swm::IdCancel);
        handled = true;
        return 0;
    }
    return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, handled);
}

void SHostDialog::keyPressEvent(QKeyEvent* event) {
    int id = 0;
    if (event->key() == Qt::Key_Escape)
        id = swm::IdCancel;
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        id = swm::IdOk;
    SWindow* button = id ? FindChildByID(id) : nullptr;
    // With no control of that id (or another key), the host handles the key as usual.
    if (!button) {
        SHostWnd::keyPressEvent(event);
        return;
    }
    button->FireCommand();
}
