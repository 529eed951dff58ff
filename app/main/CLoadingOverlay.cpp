#include "app/main/CLoadingOverlay.h"

#include "ui/SHostWnd.h"

CLoadingOverlay::CLoadingOverlay(SHostWnd& mainWnd)
    : m_main(mainWnd), m_window(std::make_unique<SHostWnd>(QStringLiteral("LAYOUT:XML_LOADING"))) {
    if (!m_window->Create(&m_main)) {
        m_window.reset();
        return;
    }
    m_window->CenterWindow(&m_main);
    m_window->ShowWindow(swm::SwHide);
}

CLoadingOverlay::~CLoadingOverlay() = default;

void CLoadingOverlay::Show(LoadingMode mode) {
    if (!m_window) return;
    const QString text = mode == LoadingMode::Closing ? QStringLiteral("正在关闭程序...")
                         : mode == LoadingMode::Clearing ? QStringLiteral("正在清空列表数据...")
                                                         : QStringLiteral("正在停止转换...");
    if (SWindow* describe = m_window->FindChildByName(QStringLiteral("text_describe")))
        describe->SetWindowText(text);
    if (SWindow* counter = m_window->FindChildByName(QStringLiteral("text_loading")))
        counter->SetAttribute(QStringLiteral("size"), QStringLiteral("0,0"));
    if (SWindow* close = m_window->FindChildByName(QStringLiteral("btn_close")))
        close->SetVisible(false);
    m_window->CenterWindow(&m_main);
    if (SWindow* dim = m_main.FindChildByName(QStringLiteral("bkgnd_hm")))
        dim->SetAttribute(QStringLiteral("size"), QStringLiteral("-2,-2"));
    if (!m_main.isMinimized()) m_window->ShowWindow(swm::SwShow);
}

void CLoadingOverlay::Hide() {
    if (!m_window) return;
    m_window->ShowWindow(swm::SwHide);
    m_window->update();
    if (SWindow* dim = m_main.FindChildByName(QStringLiteral("bkgnd_hm")))
        dim->SetAttribute(QStringLiteral("size"), QStringLiteral("0,0"));
}

bool CLoadingOverlay::IsShown() const { return m_window && m_window->isVisible(); }
