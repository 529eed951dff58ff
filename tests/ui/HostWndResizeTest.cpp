// A resizable frameless window resizes from its visible border and corners,
// not only from the invisible shadow margin around it.

#include <gtest/gtest.h>

#include "tests/ui/UiTestApp.h"

namespace {

Qt::CursorShape ShapeAt(SHostWnd& host, QPoint at) {
    QWidget* hit = host.childAt(at);
    return hit && hit->testAttribute(Qt::WA_SetCursor) ? hit->cursor().shape() : Qt::ArrowCursor;
}

TEST(HostWndResize, VisibleBorderAndCornersGrabForResizing) {
    TestApp();
    SHostWnd host;
    // A 10-pixel shadow (root padding) with an 8-pixel resize margin, as the
    // main window has.
    ASSERT_TRUE(
        host.CreateFromXml("<SOUI width=\"400\" height=\"300\" resizable=\"1\" margin=\"8,8,8,8\" "
                           "wndType=\"normal\"><root padding=\"10\"><window pos=\"0,0,-0,-0\" "
                           "colorBkgnd=\"#ffffff\"/></root></SOUI>"));
    host.show();
    const struct {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {{3, 150}, Qt::SizeHorCursor},      // shadow margin
        {{12, 150}, Qt::SizeHorCursor},     // the visible left border
        {{387, 150}, Qt::SizeHorCursor},    // the visible right border
        {{200, 12}, Qt::SizeVerCursor},     // the visible top border
        {{200, 288}, Qt::SizeVerCursor},    // the visible bottom border
        {{12, 12}, Qt::SizeFDiagCursor},    // visible top-left corner
        {{387, 287}, Qt::SizeFDiagCursor},  // visible bottom-right corner
        {{387, 12}, Qt::SizeBDiagCursor},   // visible top-right corner
        {{24, 150}, Qt::ArrowCursor},       // inside: the content, not a grip
        {{200, 150}, Qt::ArrowCursor},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShapeAt(host, c.at), c.shape) << c.at.x() << "," << c.at.y();

    host.showMaximized();
    host.UpdateLayout();
    EXPECT_EQ(ShapeAt(host, {12, 150}), Qt::ArrowCursor);  // no grips when maximised
}

}  // namespace
