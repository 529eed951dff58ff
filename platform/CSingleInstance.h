#pragma once
// One running copy per user. The first copy holds an exclusive flock on
// "<name>.lock" in $XDG_RUNTIME_DIR (the data folder when that is unset): the
// system drops it when the process ends, however it ends, so it never goes
// stale. Beside it the first copy listens on the local socket "<name>.sock";
// a later copy connects and asks it to come to the front, then ends.
//
// Only connections from the same user are taken (peer credentials checked),
// and the only request is "raise". Window thread only (no Qt here: the caller
// watches listenFd() with its event loop).

#include <string>

class CSingleInstance {
public:
    explicit CSingleInstance(std::wstring name = L"Kestrune.exe");
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    enum class Result {
        First,    // the lock is ours (listenFd() is valid unless the socket failed)
        Running,  // another copy holds it
        Failed,   // no lock could be taken (no folder): run without one
    };
    Result Acquire();

    // The listening socket of the first copy (non-blocking), or -1.
    int listenFd() const { return m_listenFd; }
    // Takes one waiting connection: true when it asked to raise the window.
    // False when none is waiting or it is not a valid request.
    bool AcceptRequest();

    // A later copy: asks the first to come to the front. Tries for a short
    // while (the first copy may be starting). True when delivered.
    bool AskFirstToRaise() const;

    // Where the lock and the socket live by default (ends with '/'):
    // $XDG_RUNTIME_DIR, else the data folder. Acquire falls back to the data
    // folder when no lock can be made in the runtime folder.
    static std::wstring Folder();
    std::wstring LockPath() const;
    std::wstring SocketPath() const;

private:
    std::wstring m_name;
    std::wstring m_folder;  // the one Acquire settled on
    int m_lockFd = -1;
    int m_listenFd = -1;
};
