/*
 * Downloads an avatar for SImageWndEx on a worker thread. run takes a copy of the shared
 * transport, which tests can replace, fetches through it or through Download, and hands a
 * non-empty body to the shared CASyncBitmap unless stopped. It then always marks the bitmap loaded
 * and posts kLoadedMessage to the host, if one was given.
 */
#include "app/controls/CLoadFile.h"

#include <QByteArray>
#include <QString>
#include <mutex>

#include "base/Text.h"
#include "net/CCurlHttpBase.h"
#include "ui/SHostWnd.h"

namespace {

std::mutex g_transportMutex;
CLoadFile::Transport g_transport;  // Guarded by g_transportMutex

bool IsHttpUrl(const std::string& url) {
    const QString u = QString::fromStdString(url).trimmed().toLower();
    return u.startsWith("http://") || u.startsWith("https://");
}

constexpr int32_t kConnectTimeoutMs = 10 * 1000;

// The client under the agent name servers of the avatars expect.
class AvatarClient : public CCurlHttpBase {
public:
    using CCurlHttpBase::CCurlHttpBase;
    bool curSetOptExtra() override {
        const CURLcode code =
            curl_easy_setopt(handle(), CURLOPT_USERAGENT, "Microsoft Internet Explorer");
        // On failure, the call returns whatever failWith reports for the code.
        return code == CURLE_OK || failWith(code);
    }
};

}  // namespace

CLoadFile::CLoadFile(std::wstring url, std::shared_ptr<IMessageTarget> host,
                     std::shared_ptr<CASyncBitmap> bitmap)
    : m_url(std::move(url)), m_host(std::move(host)), m_bitmap(std::move(bitmap)) {}

void CLoadFile::SetTransport(Transport transport) {
    std::lock_guard<std::mutex> lock(g_transportMutex);
    g_transport = std::move(transport);
}

bool CLoadFile::Download(const std::string& url, std::string& body, const std::atomic<bool>& stop,
                         size_t maxBytes, std::string* error) {
    body.clear();
    // Checked here as well as by the client: no file://, ftp:// or other schemes.
    if (!IsHttpUrl(url)) {
        if (error) *error = "unsupported address scheme";
        return false;
    }
    // Ten seconds to connect and kTimeoutSeconds * 1000, that is 30000 ms, in all.
    AvatarClient client(url, "", kConnectTimeoutMs, kTimeoutSeconds * 1000, false);
    client.setFollowRedirects(true);
    client.setMaxBodyBytes(maxBytes);
    client.setStopFlag(&stop);
    // A failed request maps to status 0, which then fails the 2xx check below.
    const long status = client.request() ? client.responseCode() : 0;
    if (status < 200 || status >= 300 || stop) {
        if (error) {
            const wchar_t* text = client.GetLastErrorText();
            *error = text && *text ? Unicode2Utf8(text) : "HTTP status " + std::to_string(status);
        }
        return false;
    }
    body = client.responseBody();
    return true;
}

void CLoadFile::run() {
    // The wide address is converted to UTF-8 through QString.
    const std::string url = QString::fromStdWString(m_url).toStdString();
    Transport transport;
    {
        std::lock_guard<std::mutex> lock(g_transportMutex);
        // Copied under the lock so the fetch runs without holding it, and a transport replaced
        // meanwhile affects only later downloads.
        transport = g_transport;
    }
    std::string body;
    const bool ok = transport ? transport(url, body, m_stop) : Download(url, body, m_stop);
    if (ok && !body.empty() && !m_stop)
        m_bitmap->LoadFromMemory(QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    // Set even after a failure or a stop, so the control can stop waiting.
    m_bitmap->SetLoaded();
    // The message is posted only when a host was given.
    if (m_host) SHostWnd::PostMessageTo(m_host, kLoadedMessage, 0, 0);
}
