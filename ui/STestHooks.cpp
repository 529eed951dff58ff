/*
 * Keeps the test hooks in two function-local statics. The Set functions write them, and dialog and
 * menu code read them through ModalResponder and MenuHook. AnswerModalWith only installs a
 * responder that ends each dialog at once with the given code.
 */
#include "ui/STestHooks.h"

#include "ui/SHostDialog.h"
#include "ui/STestHooksInternal.h"

namespace stest {
namespace {
// The static is built on first use, so a hook installed before any dialog exists is seen by every
// later caller.
std::function<void(SHostDialog&)>& Responder() {
    static std::function<void(SHostDialog&)> responder;
    return responder;
}
std::function<int(const std::vector<std::pair<int, QString>>&)>& MenuResponder() {
    static std::function<int(const std::vector<std::pair<int, QString>>&)> responder;
    return responder;
}
}  // namespace

bool FireEvent(SHostWnd& host, const QString& name, int eventId) {
    SWindow* control = host.FindChildByName(name);
    if (!control) return false;
    // Only the id is filled in; SWindow::FireEvent sets sender, idFrom and nameFrom from the
    // control because sender is still null.
    EventArgs args;
    args.id = eventId;
    control->FireEvent(args);
    // True means the control was found, not that any handler took the event.
    return true;
}

void SetModalResponder(std::function<void(SHostDialog&)> responder) {
    Responder() = std::move(responder);
}

void AnswerModalWith(int code) {
    SetModalResponder([code](SHostDialog& dlg) { dlg.EndDialog(code); });
}

QImage Capture(SHostWnd& host) { return host.Capture(); }

bool SavePng(SHostWnd& host, const QString& path) { return host.Capture().save(path, "PNG"); }

void SetMenuResponder(std::function<int(const std::vector<std::pair<int, QString>>&)> responder) {
    MenuResponder() = std::move(responder);
}

const std::function<void(SHostDialog&)>& ModalResponder() { return Responder(); }
const std::function<int(const std::vector<std::pair<int, QString>>&)>& MenuHook() {
    return MenuResponder();
}
}  // namespace stest
