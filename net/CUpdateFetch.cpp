/*
 * Runs one fetch of the update document on a worker thread and turns its result into the facts the
 * update check uses.
 */
#include "net/CUpdateFetch.h"

UpdateFacts MakeUpdateFacts(const UpdateFetchResult& fetched, const std::wstring& installedVersion,
                            const std::wstring& versionInfo) {
    UpdateFacts facts;
    facts.onlineKnown = fetched.ok;
    facts.onlineError = fetched.error;
    // A failed fetch leaves no version and force level "0", so no stale document data reaches the
    // check.
    facts.latestVersion = fetched.ok ? fetched.document.version : L"";
    facts.forceUpdate = fetched.ok ? fetched.document.forceUpdate : L"0";
    facts.installedVersion = installedVersion;
    facts.versionInfo = versionInfo;
    return facts;
}

CUpdateFetch::~CUpdateFetch() {
    if (m_worker.joinable()) m_worker.join();
}

void CUpdateFetch::Start(Done done, int32_t timeoutMs) {
    // Assigning to a joinable std::thread terminates the program, so the previous worker is joined
    // first.
    if (m_worker.joinable()) m_worker.join();
    // The lambda captures no this and no caller frame, only the moved callback and the time-out.
    m_worker = std::thread([done = std::move(done), timeoutMs] {
        UpdateFetchResult result;
        result.ok = FetchConfiguredUpdateDocument(timeoutMs, result.document, result.error);
        done(result);
    });
}
