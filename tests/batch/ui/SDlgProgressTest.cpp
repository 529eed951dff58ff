// The progress dialog: batch positions, the single-export animation (posted
// to the window thread, stoppable at once, ending at 99), the stop question
// on cancel and close, and the owner's close.

#include <QTest>

#include "batch/ui/SDlgProgress.h"
#include "tests/batch/ui/DialogTestApp.h"
#include "ui/SProgress.h"

namespace {

using namespace std::chrono_literals;

QString Text(SHostDialog& d, const char* name) { return d.FindChildByName(name)->GetWindowText(); }
int Bar(SHostDialog& d) {
    return d.FindChildByName2<SProgress>(QStringLiteral("sliderbar_progress"))->GetValue();
}
bool Shown(SHostDialog& d, const char* name) { return d.FindChildByName(name)->isVisible(); }

class SDlgProgressTest : public DialogTest {};

TEST_F(SDlgProgressTest, BatchModeCountsImages) {
    SDlgProgress dlg([] { return true; });
    dlg.SetBatch(1);
    dlg.SetTotal(7);
    stest::SetModalResponder([](SHostDialog& d) {
        auto& progress = static_cast<SDlgProgress&>(d);
        EXPECT_TRUE(Shown(d, "win_batch"));
        EXPECT_FALSE(Shown(d, "win_single"));
        EXPECT_EQ(Text(d, "txt_title"), "提示");
        EXPECT_EQ(Text(d, "txt_all"), "7");
        EXPECT_EQ(Bar(d), 0);
        progress.SetPos(3, 7);
        EXPECT_EQ(Text(d, "txt_pos"), "3");
        EXPECT_EQ(Text(d, "txt_all"), "7");
        EXPECT_EQ(Bar(d), 42);
        progress.SetPos(0, 0);  // an emptied list must not divide by zero
        EXPECT_EQ(Bar(d), 0);
        EXPECT_FALSE(progress.animating() && !progress.animationDone());
        progress.Close();
    });
    EXPECT_EQ(dlg.DoModal(), swm::IdCancel);
    EXPECT_EQ(dlg.state(), 1);
}

TEST_F(SDlgProgressTest, SingleExportAnimatesToNinetyNineAndWaitsForTheEnd) {
    SDlgProgress dlg([] { return true; });
    dlg.SetBatch(0);
    dlg.SetAnimationInterval(1ms);
    stest::SetModalResponder([](SHostDialog& d) {
        auto& progress = static_cast<SDlgProgress&>(d);
        EXPECT_TRUE(Shown(d, "win_single"));
        EXPECT_FALSE(Shown(d, "win_batch"));
        EXPECT_EQ(Text(d, "txt_title"), "图片处理进度");
        // The worker only posts; the values arrive through the window
        // thread's loop, in order, and stop at 99 while the dialog stays.
        EXPECT_TRUE(QTest::qWaitFor([&] { return progress.animationDone(); }, 20000));
        QTest::qWait(20);
        EXPECT_EQ(Text(d, "txt_progress"), "99");
        EXPECT_EQ(Bar(d), 99);
        EXPECT_TRUE(progress.IsModalRunning());
        progress.Close();
    });
    EXPECT_EQ(dlg.DoModal(), swm::IdCancel);
}

TEST_F(SDlgProgressTest, OwnersCloseStopsTheAnimationWithoutWaitingOutItsStep) {
    SDlgProgress dlg([] { return true; });
    dlg.SetBatch(0);
    dlg.SetAnimationInterval(600s);  // a close that slept out the step would hang here
    stest::SetModalResponder([](SHostDialog& d) {
        auto& progress = static_cast<SDlgProgress&>(d);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Text(d, "txt_progress") == "1"; }, 5000));
        EXPECT_TRUE(progress.animating());
        progress.Close();
        EXPECT_TRUE(progress.animationDone());
        EXPECT_FALSE(progress.animating());
    });
    EXPECT_EQ(dlg.DoModal(), swm::IdCancel);
}

TEST_F(SDlgProgressTest, CloseBeforeTheDialogRunsEndsItAtOnce) {
    SDlgProgress dlg([] { return true; });
    dlg.SetBatch(0);
    bool shown = false;
    stest::SetModalResponder([&](SHostDialog&) { shown = true; });
    dlg.Close();
    EXPECT_EQ(dlg.DoModal(), swm::IdCancel);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(dlg.animationDone());
}

TEST_F(SDlgProgressTest, CancelAndCloseAskTheStopQuestion) {
    struct Case {
        const char* button;  // nullptr: the window's own close
        bool confirmed;
        int result;
    };
    const Case cases[] = {
        {"btn_no", true, 2},  {"btn_close", true, 8},  {nullptr, true, 8},
        {"btn_no", false, 0}, {"btn_close", false, 0}, {nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button ? c.button : "window close") +
                     (c.confirmed ? " confirmed" : " refused"));
        int asked = 0;
        SDlgProgress dlg([&] {
            ++asked;
            return c.confirmed;
        });
        dlg.SetBatch(0);
        dlg.SetAnimationInterval(600s);
        int stateAfter = 0;
        bool animatingAfter = false;
        stest::SetModalResponder([&](SHostDialog& d) {
            auto& progress = static_cast<SDlgProgress&>(d);
            if (c.button)
                stest::FireEvent(d, c.button);
            else
                d.SendMessage(swm::Close);
            stateAfter = progress.state();
            animatingAfter = progress.animating();
            if (stateAfter == 1) progress.Close();
        });
        const int result = dlg.DoModal();
        EXPECT_EQ(asked, 1);
        if (c.confirmed) {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(stateAfter, c.result);
        } else {
            // The run and its dialog go on until the owner closes it.
            EXPECT_EQ(stateAfter, 1);
            EXPECT_TRUE(animatingAfter);
            EXPECT_EQ(result, swm::IdCancel);
        }
        // The worker wakes from its step and ends by itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dlg.animationDone(); }, 5000));
    }
}

}  // namespace
