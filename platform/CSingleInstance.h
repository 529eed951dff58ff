#pragma once
// One running copy per user. The first copy holds an exclusive flock on
// "<name>.lock" in $XDG_RUNTIME_DIR (the data folder when that is unset): the
// system drops it when the process ends, however it ends, so it never goes
// stale. Beside it the first copy listens on the local socket "<name>.sock";
// a later copy connects and asks it to come to the front, then ends.
//
// Only connections from the same user are taken (peer credentials checked).
// The requests are "raise" and "open" with absolute paths of files and
// folders to add (a later copy started with them). Window thread only (no Qt here: the caller
// watches listenFd() with its event loop).

#include <string>
#include <vector>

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
    // Takes one waiting connection: true when it asked to raise the window
    // (an open request does too; `paths`, when given, receives its paths).
    // False when none is waiting or it is not a valid request.
    bool AcceptRequest(std::vector<std::wstring>* paths = nullptr);

    // A later copy: asks the first to come to the front. Tries for a short
    // while (the first copy may be starting). True when delivered.
    bool AskFirstToRaise() const;
    // The same, also handing over absolute paths of files and folders to add.
    bool AskFirstToOpen(const std::vector<std::wstring>& paths) const;

    // An open request carries at most this many bytes of paths.
    static constexpr size_t kMaxOpenBytes = 1 << 20;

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
