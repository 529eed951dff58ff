// The running copy's side: a request from a later copy restores a minimised
// main window (keeping it maximised when it was) and shows it.

#include <unistd.h>

#include <future>

#include "app/startup/CInstanceGuard.h"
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

        EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 5000));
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

}  // namespace
