#pragma once
// The download behind SImageWndEx: runs on the control's task pool, fetches
// the address (http and https only, at most kMaxBytes, with a time limit),
// hands the bytes to the CASyncBitmap and posts message 11025 to the host
// window when it still exists. A failed download still posts 11025.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "app/controls/CASyncBitmap.h"
#include "base/IMessageTarget.h"
#include "base/ITask.h"

class CLoadFile : public ITask {
public:
    static constexpr unsigned kLoadedMessage = 11025;
    static constexpr size_t kMaxBytes = 10 * 1024 * 1024;  // an avatar is far smaller
    static constexpr long kTimeoutSeconds = 30;

    // Fetches url into body; false on any failure. stop aborts it.
    using Transport = std::function<bool(const std::string& url, std::string& body,
                                         const std::atomic<bool>& stop)>;

    CLoadFile(std::wstring url, std::shared_ptr<IMessageTarget> host,
              std::shared_ptr<CASyncBitmap> bitmap);

    void run() override;
    void cancel() override { m_stop = true; }

    // The download through net/'s HTTP client: only http:// and https:// (also after
    // redirects), body capped at maxBytes, connect and total time limits.
    static bool Download(const std::string& url, std::string& body, const std::atomic<bool>& stop,
                         size_t maxBytes = kMaxBytes, std::string* error = nullptr);
    // Replaces the transport for every CLoadFile (tests); nullptr restores the real download.
    static void SetTransport(Transport transport);

private:
    std::wstring m_url;
    std::shared_ptr<IMessageTarget> m_host;
    std::atomic<bool> m_stop{false};
    std::shared_ptr<CASyncBitmap> m_bitmap;
};
