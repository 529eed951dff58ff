/*
 * Brings the main window up. StartMainWindow creates the window unless it already exists,
 * initialises it and centres it with CenterOnWorkArea. It then shows the window as
 * InitialShowCommand reads from the ini, and finally sends the update request.
 */
#include "app/startup/MainWindowStart.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "base/CDebugStr.h"
#include "platform/CFileIni.h"
#include "ui/SHostWnd.h"

int InitialShowCommand(const CFileIni* ini) {
    std::wstring state;
    if (ini) ini->GetString(appini::kFrameState, state);
    return state == appini::kFrameMax ? swm::SwShowMaximized : swm::SwShowNormal;
}

void CenterOnWorkArea(SHostWnd& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = window.size();
    // For example, with a work area of 1920x1040 at (0,40) and a window of 800x600, x = 560 and y
    // = 40 + 220 = 260. A window wider than the area gets x = area.left().
    const int x = area.left() + std::max(0, (area.width() - size.width()) / 2);
    const int y = area.top() + std::max(0, (area.height() - size.height()) / 2);
    window.move(x, y);
}

bool StartMainWindow(SHostWnd& window, const CFileIni* ini) {
    if (!window.IsWindow() && !window.Create()) return false;
    window.SendMessage(swm::InitDialog);
    CenterOnWorkArea(window);
    window.ShowWindow(InitialShowCommand(ini));
    CDebugStr::DebugPrint(L"startup: main window shown");
    window.SendMessage(kMsgAutoUpdateCheck);
    return true;
}
