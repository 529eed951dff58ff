#include <gtest/gtest.h>

#include <thread>

#include "tests/ui/UiTestApp.h"
#include "ui/SAdapterBase.h"
#include "ui/SThreadCheck.h"
#include "ui/SWindow.h"

#ifdef KESTRUNE_THREAD_CHECKS

namespace {

class EmptyAdapter : public SAdapterBase {
public:
    int getCount() override { return 0; }
    void getView(int, SWindow*, const SXmlNode&) override {}
};

void OnWorker(const std::function<void()>& call) {
    std::thread worker(call);
    worker.join();
}

}  // namespace

// A worker that touches a widget stops the program at once, naming the object
// and the call, instead of racing the window thread.
TEST(ThreadCheckDeathTest, WidgetCallsFromAWorkerAbortWithTheObjectNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto host = MakeHost(R"(<text name="txt_status">ready</text>)");
    ASSERT_NE(host, nullptr);
    SWindow* status = host->FindChildByName(QStringLiteral("txt_status"));
    ASSERT_NE(status, nullptr);

    EXPECT_DEATH(OnWorker([&] { status->SetWindowText(QStringLiteral("busy")); }),
                 "window-thread check failed: .*'txt_status'.*SetWindowText");
    EXPECT_DEATH(OnWorker([&] { host->ShowWindow(swm::SwShowNormal); }),
                 "window-thread check failed: SHostWnd.*ShowWindow");
    EmptyAdapter adapter;
    EXPECT_DEATH(OnWorker([&] { adapter.notifyDataSetChanged(); }),
                 "window-thread check failed: .*EmptyAdapter.*notifyDataSetChanged");
}

// Sends and posts are the way in for workers: they pass the check.
TEST(ThreadCheck, MessagesFromAWorkerAreAllowed) {
    auto host = MakeHost(R"(<text name="txt_status">ready</text>)");
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(SOnWindowThread());
    bool offThread = true;
    OnWorker([&] {
        offThread = !SOnWindowThread();
        host->PostMessage(0x7001);
    });
    EXPECT_TRUE(offThread);
}

#endif
