#pragma once
// A service module that reads its online facts (latest version, forced
// update, download address) on request rather than knowing them up front:
// the built-in one, from the update document. Window thread only.

#include <functional>
#include <string>

class IOnlineFactsRefresh {
public:
    virtual ~IOnlineFactsRefresh() = default;
    // Reads the facts anew off the window thread; arrived runs afterwards on
    // the window thread, whether the read succeeded or not. A read already
    // running is shared rather than started twice.
    virtual void RefreshOnlineFacts(std::function<void()> arrived) = 0;
    // Why the last read failed; empty when it succeeded or none has ended.
    virtual std::wstring OnlineFactsError() const = 0;
};
