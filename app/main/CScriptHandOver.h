#pragma once
// WM_COPYDATA to the main window: a ScriptRequest record runs its script in
// the advertising bar (type 5) or in the sign-in dialog when it is shown
// (type 20000). Data of any other size, and any other type, are ignored; the
// message always answers 1. Window thread only.

#include <cstdint>

class IAccountPort;
class IAdvertPort;

class CScriptHandOver {
public:
    void SetPorts(IAdvertPort* advert, IAccountPort* account) {
        m_advert = advert;
        m_account = account;
    }
    // lParam: the message's SCopyData (null is ignored). Answers 1.
    std::intptr_t OnCopyData(std::intptr_t lParam);

private:
    IAdvertPort* m_advert = nullptr;
    IAccountPort* m_account = nullptr;
};
