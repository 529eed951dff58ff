// The desktop's icon set: every hicolor size is a picture of that size, and
// the scalable icon draws the same logo.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "icon-test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

const QString kIcons = QStringLiteral(KESTRUNE_ICON_THEME_DIR);

TEST(IconSet, EverySizeIsAPictureOfThatSize) {
    App();
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QImage icon(kIcons + QStringLiteral("/%1x%1/apps/kestrune.png").arg(size));
        ASSERT_FALSE(icon.isNull()) << size;
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << size;  // rounded, see-through corner
        EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 4)), 255) << size;  // solid body
    }
}

TEST(IconSet, ScalableIconMatchesThePictures) {
    App();
    QSvgRenderer svg(kIcons + QStringLiteral("/scalable/apps/kestrune.svg"));
    ASSERT_TRUE(svg.isValid());
    QImage drawn(128, 128, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    svg.render(&painter);
    painter.end();
    const QImage picture(kIcons + QStringLiteral("/128x128/apps/kestrune.png"));
    ASSERT_FALSE(picture.isNull());
    // Same colours where the logo has no fine detail.
    for (QPoint at : {QPoint(0, 0), QPoint(64, 20), QPoint(20, 64), QPoint(110, 110)}) {
        const QColor a = drawn.pixelColor(at), b = picture.pixelColor(at);
        EXPECT_NEAR(a.alpha(), b.alpha(), 8) << at.x() << "," << at.y();
        EXPECT_NEAR(a.blue(), b.blue(), 12) << at.x() << "," << at.y();
    }
}

}  // namespace
