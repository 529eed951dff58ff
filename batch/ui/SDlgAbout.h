#pragma once
// About the program: the version, the website and the customer-service link.
// The addresses come from the service module, with the product settings
// "web.website" and "web.customerservice" when it has none; a click opens
// them in the desktop's browser, and a link without an address is not shown.
// OK and close end the dialog with 8.
// Window thread only.

#include <string>

#include "ui/SHostDialog.h"

class IServiceExport;

class SDlgAbout : public SHostDialog {
public:
    // service may be null (no module): the settings answer alone.
    explicit SDlgAbout(IServiceExport* service);

    const std::wstring& websiteUrl() const { return m_websiteUrl; }
    const std::wstring& customerServiceUrl() const { return m_customerServiceUrl; }

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

private:
    void OnInitDialog();
    void Finish();

    std::wstring m_websiteUrl;
    std::wstring m_customerServiceUrl;
};
