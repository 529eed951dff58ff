#pragma once
// One running copy per user. The first copy holds an exclusive flock on
// "<name>.lock" in $XDG_RUNTIME_DIR (the data folder when that is unset): the
// system drops it when the process ends, however it ends, so it never goes
// stale. Beside it the first copy listens on the local socket "<name>.sock";
// a later copy connects and asks it to come to the front, then ends.
//
// Only connections from the same user are taken (peer credentials checked).
// The requests are "raise" and "open" with absolute paths of files and
// folders to add (a later copy started with them). The later copy ends its
// request by closing its sending side and waits a few seconds for the answer
// "ok", which the first copy sends once its window thread has taken the
// request: a first copy that holds the lock but hangs is told apart from one
// that answers.
//
// Threads: Acquire, the later copy's calls and the destructor on the main
// thread. TakeRequest blocks while a peer sends, so the first copy calls it
// on a thread of its own (one at a time) and hands the finished request to
// its window thread, which answers it; no Qt here.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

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
    // One later copy's request, read in full.
    struct Request {
        std::vector<std::wstring> paths;  // files and folders to add; empty: raise only
        UniqueFd peer;                    // the connection the answer goes to
    };
    // Takes one waiting connection and reads its request, giving the peer at
    // most `deadline` for all of it; stops early when `cancelFd` (>= 0)
    // becomes readable. Empty when none is waiting, or the request is not
    // valid or not complete in time (the peer then gets no answer).
    std::optional<Request> TakeRequest(std::chrono::milliseconds deadline, int cancelFd = -1);
    // Tells the later copy its request was taken.
    static void Answer(Request& request);
    // How long a later copy may take to send its request: it writes it at
    // once, so only a stuck or hostile peer needs longer.
    static constexpr std::chrono::milliseconds kRequestDeadline{3000};

    // TakeRequest and Answer at once: true when a request to raise the window
    // was taken (an open request is one too; `paths`, when given, receives
    // its paths). False when none is waiting or it is not a valid request.
    bool AcceptRequest(std::vector<std::wstring>* paths = nullptr);

    enum class Handover {
        Answered,    // the first copy took the request
        NoAnswer,    // it took the connection but did not answer in time (hung)
        NotReached,  // no first copy listened within a few seconds
    };
    // A later copy: asks the first to come to the front, handing over
    // absolute paths of files and folders to add. Tries to connect for a
    // short while (the first copy may be starting), then waits up to
    // answerWait for the answer.
    Handover HandOver(const std::vector<std::wstring>& paths,
                      std::chrono::milliseconds answerWait = kAnswerWait) const;
    // HandOver answered (no paths, and with them).
    bool AskFirstToRaise() const;
    bool AskFirstToOpen(const std::vector<std::wstring>& paths) const;

    // How long a later copy waits for the first copy's answer: a window
    // thread that does not take a request in this time is taken as hung.
    static constexpr std::chrono::milliseconds kAnswerWait{5000};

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
