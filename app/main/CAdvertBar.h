#pragma once
// The advertising bar at the bottom of the main window (ui_ad): the
// advertising module (setting "advert.module"; empty: the built-in one) with
// its UI object, the page of the setting "advert.page" shown only while the
// service module turns advertising on, and the click answered with the
// signed-in user's id. With advertising off or no page set the bar stays
// collapsed and nothing is requested. Window thread only; the service module
// outlives this object, which outlives the main window.

#include <QPointer>
#include <memory>
#include <string>

#include "app/main/MainWndPorts.h"
#include "net/web/CBLLAdvertiseUI.h"
#include "net/web/SWkeWebkit.h"

class IServiceExport;

class CAdvertBar final : public IAdvertPort, public IAdClickListener {
public:
    // A module that cannot be used ends the program (onFatal: tests).
    explicit CAdvertBar(IServiceExport& service, CBLLAdvertiseUI::FatalHandler onFatal = {});
    CAdvertBar(IServiceExport& service, const std::wstring& moduleName,
               CBLLAdvertiseUI::FatalHandler onFatal);

    void Setup(SWindow* adView) override;
    void RunScript(const std::wstring& script) override;
    void onAdClicked(IBLLAdvertiseUI* ui) override;

    CBLLAdvertiseUI& AdvertiseUI() { return m_ui; }
    SWkeWebkit* AdView() const { return m_view; }

private:
    IServiceExport& m_service;
    CBLLAdvertiseUI m_ui;
    QPointer<SWkeWebkit> m_view;
};
