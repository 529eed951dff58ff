#include "net/CCurlHttpBase.h"

#include <mutex>

#include "base/CDebugStr.h"
#include "base/Text.h"
#include "net/UrlCoding.h"

namespace {

// libcurl's process-wide start-up: tried again by the next object when it
// failed; never undone (the library stays usable until the process ends).
void GlobalInitOnce() {
    static std::mutex mutex;
    static bool done = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (done) return;
    done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

constexpr char kAcceptHeader[] =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/"
    "*;q=0.8";
constexpr char kUserAgentHeader[] =
    "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/69.0.3497.100 Safari/537.36";

}  // namespace

CCurlHttpBase::CCurlHttpBase() { initMembers(); }

CCurlHttpBase::CCurlHttpBase(const std::string& url, const std::string& caFile,
                             int32_t connectTimeoutMs, int32_t timeoutMs, bool verbose) {
    initMembers();
    m_url = url;
    m_caFile = caFile;
    m_connectTimeoutMs = connectTimeoutMs;
    m_timeoutMs = timeoutMs;
    m_verbose = verbose;
}

CCurlHttpBase::~CCurlHttpBase() { CCurlHttpBase::uninitCurl(false); }

void CCurlHttpBase::initMembers() {
    GlobalInitOnce();
    m_curl = nullptr;
    m_headers = nullptr;
    m_connectTimeoutMs = 0;
    m_timeoutMs = 0;
    m_verbose = false;
    m_performing = false;
    m_succeeded = false;
    m_inRequest = false;
}

bool CCurlHttpBase::prepare() {
    reset();
    return initCurl() && initHeaders();
}

bool CCurlHttpBase::request() {
    // A second request while one runs on this object is refused: reporting it
    // as a success would hand the caller a body that was never received. The
    // error text and body stay those of the running transfer (another thread
    // may be writing them).
    if (m_inRequest.exchange(true)) return false;
    const bool ok = perform();
    m_inRequest = false;
    return ok;
}

bool CCurlHttpBase::perform() {
    if (m_performing) return false;  // see request()
    if (!prepare() || !curSetOptPre() || !curSetOptPost() || !curSetOptExtra()) return false;

    m_performing = true;
    const CURLcode code = curl_easy_perform(m_curl);
    m_responseCode = 0;
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &m_responseCode);
    const bool afterOk = afterPerform(code);
    m_performing = false;
    if (code != CURLE_OK) {
        const std::wstring curlText = Acsi2WideByte(curl_easy_strerror(code));
        const std::wstring previous = GetLastErrorText();
        if (previous.empty())
            SetLastError(L"%ls", curlText.c_str());
        else
            SetLastError(L"%ls\r\n%ls", previous.c_str(), curlText.c_str());
        return false;
    }
    if (!afterOk) return false;
    m_succeeded = true;
    return true;
}

bool CCurlHttpBase::uninitCurl(bool keep) {
    if (keep) return true;
    freeHeaders();
    if (m_curl) curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    return true;
}

bool CCurlHttpBase::failWith(CURLcode code) {
    SetLastError(L"%ls", Acsi2WideByte(curl_easy_strerror(code)).c_str());
    return false;
}

bool CCurlHttpBase::curSetOptPre() {
    CURL* h = m_curl;
    const std::string url = NormalizeUrl(m_url);
    // Each option in turn; the first refusal ends the sequence with its text.
    auto set = [this](CURLcode code) { return code == CURLE_OK || failWith(code); };
    if (!set(curl_easy_setopt(h, CURLOPT_PROXY, m_proxy.empty() ? nullptr : m_proxy.c_str())))
        return false;
    if (!set(curl_easy_setopt(h, CURLOPT_VERBOSE, m_verbose ? 1L : 0L))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, m_verbose ? &DebugTrampoline : nullptr)))
        return false;
    if (!set(curl_easy_setopt(h, CURLOPT_DEBUGDATA, m_verbose ? this : nullptr))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_URL, url.c_str()))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_READFUNCTION, nullptr))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteTrampoline))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_WRITEDATA, this))) return false;
    // Both TLS checks stay on; an empty CA path uses the system's store.
    if (!set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L))) return false;
    if (!m_caFile.empty() && !set(curl_easy_setopt(h, CURLOPT_CAINFO, m_caFile.c_str())))
        return false;
    if (!set(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L))) return false;
    if (m_connectTimeoutMs != 0 &&
        !set(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_connectTimeoutMs))))
        return false;
    if (m_timeoutMs != 0 &&
        !set(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(m_timeoutMs))))
        return false;
    if (m_lowSpeedSeconds > 0 &&
        (!set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, m_lowSpeedBytes)) ||
         !set(curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, m_lowSpeedSeconds))))
        return false;
    if (m_headers && !set(curl_easy_setopt(h, CURLOPT_HTTPHEADER, m_headers))) return false;
    // Safety limits of this client: http and https only, for the first
    // address and for any redirect; a body larger than the cap is refused as
    // soon as its announced length or the bytes received pass it.
    if (!set(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, m_followRedirects ? 1L : 0L)))
        return false;
    if (!set(curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L))) return false;
    if (!set(curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_maxBody))))
        return false;
    // libcurl asks at least once a second, also while the server is silent.
    if (!set(curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION,
                              m_stop ? &ProgressTrampoline : nullptr)) ||
        !set(curl_easy_setopt(h, CURLOPT_XFERINFODATA, m_stop ? this : nullptr)) ||
        !set(curl_easy_setopt(h, CURLOPT_NOPROGRESS, m_stop ? 0L : 1L)))
        return false;
    return true;
}

bool CCurlHttpBase::curSetOptPost() { return true; }

bool CCurlHttpBase::curSetOptExtra() { return true; }

bool CCurlHttpBase::afterPerform(CURLcode code) {
    if (code == CURLE_FILESIZE_EXCEEDED || m_overCap)
        SetLastError(L"Error:响应数据超过上限(%zu字节),CCurlHttpBase::onWrite", m_maxBody);
    return true;
}

void CCurlHttpBase::freeHeaders() {
    if (m_headers) curl_slist_free_all(m_headers);
    m_headers = nullptr;
}

bool CCurlHttpBase::addHeader(const std::string& line) {
    curl_slist* appended = curl_slist_append(m_headers, line.c_str());
    if (!appended) return false;
    m_headers = appended;
    return true;
}

void CCurlHttpBase::reset() {
    SetLastError(L"%ls", L"");
    uninitCurl(true);
    m_body.clear();
    m_performing = false;
    m_succeeded = false;
    m_overCap = false;
    m_responseCode = 0;
}

bool CCurlHttpBase::initCurl() {
    if (m_curl) return true;
    m_curl = curl_easy_init();
    if (m_curl) return true;
    SetLastError(L"%ls", L"Error:无法初始化curl,CCurlHttpBase::initCurl");
    return false;
}

bool CCurlHttpBase::initHeaders() {
    if (m_headers) return true;
    addHeader(kAcceptHeader);
    addHeader(kUserAgentHeader);
    return true;
}

int CCurlHttpBase::onDebug(curl_infotype type, const char* data, size_t size) {
    const std::wstring text = Acsi2WideByte(std::string(data, size));
    CDebugStr::DebugPrint(L"Type:%d,%ls", static_cast<int>(type), text.c_str());
    return 0;
}

size_t CCurlHttpBase::onWrite(const char* data, size_t size, size_t count) {
    if (!data) return static_cast<size_t>(-1);
    const size_t bytes = size * count;
    if (bytes > m_maxBody - m_body.size()) {
        m_overCap = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    m_body.append(data, bytes);
    return bytes;
}

size_t CCurlHttpBase::WriteTrampoline(char* data, size_t size, size_t count, void* user) {
    return static_cast<CCurlHttpBase*>(user)->onWrite(data, size, count);
}

int CCurlHttpBase::ProgressTrampoline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const std::atomic<bool>* stop = static_cast<CCurlHttpBase*>(user)->m_stop;
    return stop && stop->load() ? 1 : 0;  // non-zero aborts the transfer
}

int CCurlHttpBase::DebugTrampoline(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    return static_cast<CCurlHttpBase*>(user)->onDebug(type, data, size);
}
