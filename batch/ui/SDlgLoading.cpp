/*
 * A busy overlay that is built hidden once and then shown and hidden per mode. ShowLoading and
 * HideLoading act as a pair: one dims the main window's bkgnd_hm layer and the other undims it.
 * Without a main window, neither touches the dimming.
 */
#include "batch/ui/SDlgLoading.h"

#include <QCoreApplication>

SDlgLoading::SDlgLoading() : SHostWnd(QStringLiteral("LAYOUT:XML_LOADING")) {}

bool SDlgLoading::Create(SHostWnd* mainWnd) {
    // The main window is kept even when creation fails, so SetDimming can still use it.
    m_mainWnd = mainWnd;
    if (!SHostWnd::Create(mainWnd)) return false;
    // A transient window of the main window: it stays above it and goes with
    // it, but remains a window of its own.
    if (mainWnd) setParent(mainWnd, windowFlags() | Qt::Tool);
    return true;
}

// Any other mode, such as 0, gives an empty text.
QString SDlgLoading::TextOf(int mode) {
    switch (mode) {
        case kClosing:
            return QCoreApplication::translate("window", "正在关闭程序...");
        case kClearing:
            return QCoreApplication::translate("window", "正在清空列表数据...");
        case kStopping:
            return QCoreApplication::translate("window", "正在停止转换...");
        default:
            return QString();
    }
}

void SDlgLoading::ShowLoading(int mode) {
    if (SWindow* text = FindChildByName(QStringLiteral("text_describe")))
        text->SetWindowText(TextOf(mode));
    if (SWindow* counter = FindChildByName(QStringLiteral("text_loading")))
        counter->SetAttribute("size", "0,0");
    if (SWindow* close = FindChildByName(QStringLiteral("btn_close"))) close->SetVisible(false);
    CenterWindow(m_mainWnd);
    SetDimming("-2,-2");
    // A minimised main window is still dimmed, but the overlay stays hidden. HideLoading removes
    // the dimming either way.
    if (m_mainWnd && m_mainWnd->isMinimized()) return;
    show();
}

void SDlgLoading::HideLoading() {
    hide();
    // The root is invalidated so the area the overlay covered is redrawn.
    if (GetRoot()) GetRoot()->Invalidate();
    SetDimming("0,0");
}

void SDlgLoading::SetDimming(const char* size) {
    if (!m_mainWnd) return;
    if (SWindow* layer = m_mainWnd->FindChildByName(QStringLiteral("bkgnd_hm")))
        layer->SetAttribute("size", size);
}
