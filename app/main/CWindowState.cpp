/*
 * Shows the restore or maximise button to match the window's size state and writes that state to
 * the program's configuration file.
 */
#include "app/main/CWindowState.h"

#include "platform/CFileIni.h"
#include "ui/SHostWnd.h"

namespace {

void WriteFrameState(const wchar_t* value) {
    CFileIni* ini = CFileIni::Global();
    if (!ini) return;
    CFileIni section = *ini;
    section.SetSection(appini::kSection);
    section.WriteString(appini::kFrameState, value);
}

}  // namespace

void CWindowState::OnSize(unsigned kind) {
    // Minimising and any other size kind return here, leaving the buttons and the stored state as
    // they were.
    if (kind != swm::SizeMaximized && kind != swm::SizeRestored) return;
    const bool maximized = kind == swm::SizeMaximized;
    if (SWindow* restore = m_host.FindChildByName(QStringLiteral("btn_restore")))
        restore->SetVisible(maximized);
    if (SWindow* max = m_host.FindChildByName(QStringLiteral("btn_max")))
        max->SetVisible(!maximized);
    // Written on every maximise or restore, even when the state is the same as before.
    WriteFrameState(maximized ? appini::kFrameMax : appini::kFrameNormal);
}
