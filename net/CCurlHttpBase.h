#pragma once
// A small synchronous HTTP client over libcurl's easy interface: one GET per
// request(), on the calling thread, keeping the received body and a readable
// error text. One object serves several requests in a row (the easy handle
// and header list are kept and reused).
//
// Always on, whatever the caller sets: TLS peer and host verification (an
// empty CA path means the system's certificate store, never "no checks"),
// only http and https as protocols (for redirects too), and a cap on the
// received body (kDefaultMaxBody unless set) that ends the transfer with an
// error instead of exhausting memory.
//
// Thread contract: an object is used by one thread at a time; isBusy() may be
// read from any thread. A request() while one is running on the object
// returns false at once and changes nothing.

#include <curl/curl.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/CUniteBase.h"

class CCurlHttpBase : public CUniteBase {
public:
    static constexpr size_t kDefaultMaxBody = 8u * 1024u * 1024u;

    CCurlHttpBase();
    CCurlHttpBase(const std::string& url, const std::string& caFile, int32_t connectTimeoutMs,
                  int32_t timeoutMs, bool verbose);
    ~CCurlHttpBase() override;

    void initMembers() override;

    virtual bool prepare();
    virtual bool request();
    virtual bool perform();
    virtual bool uninitCurl(bool keep);
    virtual bool curSetOptPre();
    virtual bool curSetOptPost();
    virtual bool curSetOptExtra();
    virtual bool afterPerform(CURLcode code);
    virtual void freeHeaders();
    virtual bool addHeader(const std::string& line);
    virtual void reset();
    virtual bool initCurl();
    virtual bool initHeaders();
    virtual int onDebug(curl_infotype type, const char* data, size_t size);
    virtual size_t onWrite(const char* data, size_t size, size_t count);

    void setUrl(const std::string& url) { m_url = url; }
    void setCaFile(const std::string& caFile) { m_caFile = caFile; }
    void setProxy(const std::string& proxy) { m_proxy = proxy; }
    // Redirects are not followed unless asked for; followed ones stay on
    // http/https.
    void setFollowRedirects(bool follow) { m_followRedirects = follow; }
    // A transfer slower than bytesPerSecond for `seconds` in a row is ended
    // with a time-out error (a stalled server or network); 0 seconds: off.
    void setLowSpeedLimit(long bytesPerSecond, long seconds) {
        m_lowSpeedBytes = bytesPerSecond;
        m_lowSpeedSeconds = seconds;
    }
    // The most body bytes accepted; 0 restores the default.
    void setMaxBodyBytes(size_t maxBytes) { m_maxBody = maxBytes ? maxBytes : kDefaultMaxBody; }
    // When *stop turns true (from any thread), the running transfer ends
    // with an error within about a second, even while nothing arrives.
    // The flag must outlive the requests; nullptr: no such flag.
    void setStopFlag(const std::atomic<bool>* stop) { m_stop = stop; }

    // The received body (NUL-terminated, as the server sent it) and its length.
    const char* responseData() const { return m_body.c_str(); }
    size_t responseLength() const { return m_body.size(); }
    const std::string& responseBody() const { return m_body; }
    // The HTTP status of the last transfer; 0 when none arrived.
    long responseCode() const { return m_responseCode; }

    bool isBusy() const { return m_inRequest.load() || m_performing.load(); }
    bool succeeded() const { return m_succeeded; }

protected:
    // Stores libcurl's error string for code as the last error; false.
    bool failWith(CURLcode code);
    CURL* handle() const { return m_curl; }

private:
    static size_t WriteTrampoline(char* data, size_t size, size_t count, void* user);
    static int ProgressTrampoline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    static int DebugTrampoline(CURL* handle, curl_infotype type, char* data, size_t size,
                               void* user);

    CURL* m_curl = nullptr;
    curl_slist* m_headers = nullptr;
    int32_t m_connectTimeoutMs = 0;
    int32_t m_timeoutMs = 0;
    bool m_verbose = false;
    std::string m_url;
    std::string m_caFile;
    std::string m_body;
    std::string m_proxy;
    std::atomic<bool> m_performing{false};
    bool m_succeeded = false;
    std::atomic<bool> m_inRequest{false};
    // Additions to the classic members: the safety limits and the status.
    bool m_followRedirects = false;
    size_t m_maxBody = kDefaultMaxBody;
    bool m_overCap = false;
    long m_responseCode = 0;
    long m_lowSpeedBytes = 0;
    long m_lowSpeedSeconds = 0;
    const std::atomic<bool>* m_stop = nullptr;
};
