// The loading overlay over the main window: its texts, the dimming layer,
// centring, and staying hidden over a minimised window.

#include <QTest>
#include <memory>

#include "batch/ui/SDlgLoading.h"
#include "tests/batch/ui/DialogTestApp.h"

namespace {

class SDlgLoadingTest : public DialogTest {
protected:
    // The main window gets a fixed 1020×640 geometry at (100, 80) and is shown before the overlay
    // is created over it.
    void SetUp() override {
        DialogTest::SetUp();
        m_main = std::make_unique<SHostWnd>(QStringLiteral("LAYOUT:XML_MAINWND"));
        ASSERT_TRUE(m_main->Create());
        m_main->MoveWindow(100, 80, 1020, 640);
        m_main->show();
        m_overlay = std::make_unique<SDlgLoading>();
        ASSERT_TRUE(m_overlay->Create(m_main.get()));
    }
    // The dimming layer lives in the main window, and an empty rectangle means it is hidden.
    QRect Dimming() { return m_main->FindChildByName("bkgnd_hm")->GetWindowRect(); }

    // Made once the application exists; the overlay goes first.
    std::unique_ptr<SHostWnd> m_main;
    std::unique_ptr<SDlgLoading> m_overlay;
};

TEST_F(SDlgLoadingTest, ShowsTheModeTextCentredOverTheDimmedWindow) {
    EXPECT_FALSE(m_overlay->isVisible());
    EXPECT_TRUE(Dimming().isEmpty());
    // Each mode is shown and hidden in turn, checking that the overlay can be reused. On each
    // show: the mode's text, an empty loading text, a hidden close button, a centre within 2
    // pixels (Manhattan distance) of the main window's, and dimming that covers the root's content
    // rectangle. On each hide the dimming must be gone.
    const std::pair<int, QString> modes[] = {
        {-1, "正在关闭程序..."}, {-2, "正在清空列表数据..."}, {-3, "正在停止转换..."}};
    for (const auto& [mode, text] : modes) {
        m_overlay->ShowLoading(mode);
        EXPECT_TRUE(m_overlay->isVisible());
        EXPECT_EQ(m_overlay->FindChildByName("text_describe")->GetWindowText(), text);
        EXPECT_TRUE(m_overlay->FindChildByName("text_loading")->GetWindowRect().isEmpty());
        EXPECT_FALSE(m_overlay->FindChildByName("btn_close")->IsVisible());
        EXPECT_LE((m_overlay->geometry().center() - m_main->geometry().center()).manhattanLength(),
                  2);
        EXPECT_EQ(Dimming(), m_main->GetRoot()->ContentRect());  // inside the shadow border
        m_overlay->HideLoading();
        EXPECT_FALSE(m_overlay->isVisible());
        EXPECT_TRUE(Dimming().isEmpty());
    }
}

TEST_F(SDlgLoadingTest, StaysHiddenOverAMinimisedWindow) {
    m_main->ShowWindow(swm::SwShowMinimized);
    // Waits up to 2000 ms for the window to report itself minimised before showing the overlay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_main->isMinimized(); }, 2000));
    // Over the minimised window the overlay stays hidden, but it still takes kClosing's text, the
    // same text as mode -1 above.
    m_overlay->ShowLoading(SDlgLoading::kClosing);
    EXPECT_FALSE(m_overlay->isVisible());
    EXPECT_EQ(m_overlay->FindChildByName("text_describe")->GetWindowText(), "正在关闭程序...");
}

}  // namespace
