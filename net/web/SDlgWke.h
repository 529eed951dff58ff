#pragma once
// The web dialog (layout "LAYOUT:XML_WKEDLG"): a title, a close button and
// the web view wke_test showing one page, by default the service module's
// sign-in page. Size mode 2 makes it 800 x 600, any other 454 x 469. The
// close button ends it with 2, closing it any other way (the system's close
// command, Alt+F4) with 1. Functions bound before the run are bound in the
// view before its page loads. A page that cannot be shown (no address, no
// web engine, a load that fails) leaves a short notice in the view's place
// instead of an empty box. Window thread only; one modal run per object.

#include <map>
#include <string>

#include "base/Tr.h"
#include "net/web/IWebEngine.h"
#include "ui/SHostDialog.h"

class SWkeWebkit;

class SDlgWke : public SHostDialog {
    Q_OBJECT
public:
    // The results of the modal run.
    static constexpr int kClosedBySystem = 1;
    static constexpr int kClosedByButton = 2;
    // The notices shown instead of the page.
    static constexpr wchar_t kPageUnavailable[] = L"页面暂时无法显示。";
    static constexpr wchar_t kPageLoadFailed[] = L"页面加载失败，请检查网络连接后重试。";

    explicit SDlgWke(std::wstring url = {});

    void setTitle(const std::wstring& title) { m_title = title; }
    void setUrl(const std::wstring& url) { m_url = url; }
    void setSizeMode(int mode) { m_sizeMode = mode; }
    void BindFunction(const std::wstring& name, WebFunction function);

    // The web view of wke_test (null before the run, or without an engine).
    IWebView* GetWebView() const;
    SWkeWebkit* GetWebControl() const { return m_web; }
    const std::wstring& url() const { return m_url; }
    bool IsInitialised() const { return m_initialised; }
    // The notice shown in the page's place; empty while the page is shown.
    std::wstring Notice() const;

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

private:
    void OnInitDialog();
    // Puts the notice in the view's place; an empty text brings the view back.
    void ShowNotice(const std::wstring& text);

    std::wstring m_title = TrText("window", "登录");
    std::wstring m_url;
    int m_sizeMode = 1;
    bool m_initialised = false;
    SWkeWebkit* m_web = nullptr;
    SWindow* m_notice = nullptr;
    std::map<std::wstring, WebFunction> m_functions;
};
