/*
 * Checks whether a clicked address may be opened and passes only http and https addresses that
 * have a host to the desktop's opener. The address is trimmed both when it is checked and when it
 * is opened.
 */
#include "net/web/CBuiltinAdvertiseMgr.h"

#include <QUrl>

#include "platform/DesktopOpen.h"

bool CBuiltinAdvertiseMgr::IsWebAddress(const std::wstring& text) {
    const QUrl url(QString::fromStdWString(text).trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

void CBuiltinAdvertiseMgr::onAdClick(const wchar_t* first, const wchar_t*, const wchar_t*) {
    const std::wstring address = first ? first : L"";
    if (IsWebAddress(address))
        OpenInDesktop(QString::fromStdWString(address).trimmed().toStdWString());
}
