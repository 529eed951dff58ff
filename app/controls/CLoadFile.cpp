#include "app/controls/CLoadFile.h"

#include <curl/curl.h>

#include <QByteArray>
#include <QString>
#include <mutex>

#include "ui/SHostWnd.h"

namespace {

std::mutex g_transportMutex;
CLoadFile::Transport g_transport;  // Guarded by g_transportMutex

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

struct Sink {
    std::string* body;
    size_t maxBytes;
    const std::atomic<bool>* stop;
    bool tooBig = false;
};

size_t WriteChunk(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (*sink->stop) return 0;  // aborts the transfer
    if (sink->body->size() + bytes > sink->maxBytes) {
        sink->tooBig = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return *static_cast<Sink*>(user)->stop ? 1 : 0;
}

bool IsHttpUrl(const std::string& url) {
    const QString u = QString::fromStdString(url).trimmed().toLower();
    return u.startsWith("http://") || u.startsWith("https://");
}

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
    // Checked here as well as by libcurl: no file://, ftp:// or other schemes.
    if (!IsHttpUrl(url)) {
        if (error) *error = "unsupported address scheme";
        return false;
    }
    static std::once_flag curlInit;
    std::call_once(curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return false;
    Sink sink{&body, maxBytes, &stop};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Microsoft Internet Explorer");
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, CLoadFile::kTimeoutSeconds);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteChunk);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &sink);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (rc != CURLE_OK || status < 200 || status >= 300) {
        if (error) *error = sink.tooBig ? "reply larger than the limit" : curl_easy_strerror(rc);
        body.clear();
        return false;
    }
    return true;
}

void CLoadFile::run() {
    const std::string url = QString::fromStdWString(m_url).toStdString();
    Transport transport;
    {
        std::lock_guard<std::mutex> lock(g_transportMutex);
        transport = g_transport;
    }
    std::string body;
    const bool ok = transport ? transport(url, body, m_stop) : Download(url, body, m_stop);
    if (ok && !body.empty() && !m_stop)
        m_bitmap->LoadFromMemory(QByteArray(body.data(), static_cast<qsizetype>(body.size())));
    m_bitmap->SetLoaded();
    if (m_host) SHostWnd::PostMessageTo(m_host, kLoadedMessage, 0, 0);
}
