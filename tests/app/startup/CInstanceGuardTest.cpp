// The running copy's side: a request from a later copy restores a minimised
// main window (keeping it maximised when it was) and shows it.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "app/startup/CInstanceGuard.h"
#include "base/Text.h"
#include "platform/CSingleInstance.h"
#include "tests/app/startup/StartupTestSupport.h"
#include "ui/SHostWnd.h"

namespace {

TEST(CInstanceGuard, LaterCopysRequestRestoresAndShowsTheWindow) {
    StartupTestApp();
    for (bool maximized : {false, true}) {
        SCOPED_TRACE(maximized);
        SHostWnd window(QStringLiteral("LAYOUT:XML_MAINWND"));
        ASSERT_TRUE(window.Create());
        window.ShowWindow(maximized ? swm::SwShowMaximized : swm::SwShowNormal);
        window.setWindowState(window.windowState() | Qt::WindowMinimized);
        ASSERT_TRUE(window.isMinimized());

        const std::wstring name = L"KestruneGuardTest-" + std::to_wstring(getpid());
        CSingleInstance first(name);
        ASSERT_EQ(first.Acquire(), CSingleInstance::Result::First);
        CInstanceGuard guard(first, [&window] { return &window; });
        CSingleInstance second(name);
        ASSERT_EQ(second.Acquire(), CSingleInstance::Result::Running);
        // The later copy waits for the answer, which this (window) thread gives.
        auto asked = std::async(std::launch::async, [&] { return second.AskFirstToRaise(); });

        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 60000));
        EXPECT_TRUE(asked.get());
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.isMaximized(), maximized);
    }
}

TEST(CInstanceGuard, RequestWithoutAWindowIsDropped) {
    StartupTestApp();
    const std::wstring name = L"KestruneGuardTest2-" + std::to_wstring(getpid());
    CSingleInstance first(name);
    ASSERT_EQ(first.Acquire(), CSingleInstance::Result::First);
    CInstanceGuard guard(first, [] { return nullptr; });
    CSingleInstance second(name);
    ASSERT_EQ(second.Acquire(), CSingleInstance::Result::Running);
    auto asked = std::async(std::launch::async, [&] { return second.AskFirstToRaise(); });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        20000));
    EXPECT_TRUE(asked.get());             // answered, though there was no window to raise
    EXPECT_FALSE(first.AcceptRequest());  // taken (and dropped) by the guard
}

// The slow socket client: a later copy (or anything of the same user) that
// sends its request a byte every 30 ms. While it sends, the window thread
// must go on handling its own events; the window gets the request only once
// it is complete.
TEST(CInstanceGuard, SlowClientDoesNotHoldTheWindowThread) {
    StartupTestApp();
    SHostWnd window(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(window.Create());
    window.ShowWindow(swm::SwShowNormal);
    const std::wstring name = L"KestruneGuardSlow-" + std::to_wstring(getpid());
    CSingleInstance first(name);
    ASSERT_EQ(first.Acquire(), CSingleInstance::Result::First);
    std::vector<std::vector<std::wstring>> opened;
    CInstanceGuard guard(
        first, [&window] { return &window; },
        [&](SHostWnd&, const std::vector<std::wstring>& paths) { opened.push_back(paths); });

    std::atomic<bool> connected{false}, eventHandled{false}, clientDone{false};
    bool eventSeenWhileSending = false;
    std::string sentPath = "/slow/";
    std::string answer;
    std::thread slow([&] {
        const std::string socketPath = Unicode2Utf8(first.SocketPath());
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(fd);
            clientDone = true;
            return;
        }
        const auto sendText = [fd](const std::string& text) {
            for (char c : text) {
                (void)send(fd, &c, 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            }
        };
        sendText("open\n/slow/");
        connected = true;
        // Keeps the request open until the window thread has shown it is free.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!eventHandled && std::chrono::steady_clock::now() < giveUp) {
            sendText("x");
            sentPath += "x";
        }
        eventSeenWhileSending = eventHandled;
        sentPath += "/picture.jpg";
        sendText("/picture.jpg");
        (void)send(fd, "", 1, MSG_NOSIGNAL);  // the path's closing NUL
        shutdown(fd, SHUT_WR);
        pollfd wait{fd, POLLIN, 0};
        char buffer[8];
        while (poll(&wait, 1, 20000) == 1) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0) break;
            answer.append(buffer, static_cast<size_t>(n));
        }
        close(fd);
        clientDone = true;
    });
    // Waits without serving events, so the request is pending on the socket.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!connected && !clientDone && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // One pass of the window thread's loop: where a request read on this
    // thread would keep it until the client is done.
    QCoreApplication::processEvents();
    QMetaObject::invokeMethod(
        qApp, [&eventHandled] { eventHandled = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&] { return clientDone.load(); }, 60000));
    slow.join();
    EXPECT_TRUE(eventSeenWhileSending);
    EXPECT_EQ(answer, "ok\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened.empty(); }, 20000));
    EXPECT_EQ(opened, (std::vector<std::vector<std::wstring>>{{Utf82Unicode(sentPath)}}));
}

}  // namespace
