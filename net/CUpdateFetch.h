#pragma once
// Reads the configured update document off the window thread. The owner (the
// built-in service module or the main window) starts it, receives the result
// on the worker thread and posts it to its own thread; destroying the object
// waits for a fetch in progress, which the short time-out bounds.

#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "net/CheckForUpdate.h"
#include "net/UpdateDocument.h"

struct UpdateFetchResult {
    bool ok = false;
    UpdateDocument document;
    std::wstring error;
};

// The facts for CheckForUpdate from a fetch result and the installed
// version; a failed fetch gives "no update known".
UpdateFacts MakeUpdateFacts(const UpdateFetchResult& fetched, const std::wstring& installedVersion,
                            const std::wstring& versionInfo);

class CUpdateFetch {
public:
    using Done = std::function<void(const UpdateFetchResult&)>;
    static constexpr int32_t kDefaultTimeoutMs = 5000;

    CUpdateFetch() = default;
    ~CUpdateFetch();
    CUpdateFetch(const CUpdateFetch&) = delete;
    CUpdateFetch& operator=(const CUpdateFetch&) = delete;

    // Starts one fetch; done runs once, on the worker thread. A fetch still
    // running is waited for first. Window thread.
    void Start(Done done, int32_t timeoutMs = kDefaultTimeoutMs);

private:
    std::thread m_worker;
};
