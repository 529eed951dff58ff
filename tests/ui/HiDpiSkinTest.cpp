#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "tests/ui/UiTestApp.h"
#include "ui/SResProvider.h"
#include "ui/SSkinImgFrame.h"
#include "ui/SSkinImgList.h"

namespace {

QByteArray Png(QSize size, QColor colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Paints the skin over a 20×10 logical area of a canvas with the given device
// pixel ratio and answers the colour in the middle.
QColor PaintedCentre(ISkinObj& skin, qreal ratio) {
    QImage canvas(QSize(20, 10) * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        skin.Draw(painter, QRect(0, 0, 20, 10), 0);
    }
    return canvas.pixelColor(canvas.width() / 2, canvas.height() / 2);
}

}  // namespace

// The picture drawn at twice the size is used on HiDPI screens only, for
// plain and nine-part skins, and only when it really is twice the size.
TEST(HiDpiSkin, TwiceSizedPictureIsUsedWhenTheScreenHasTwiceThePixels) {
    TestApp();
    SResProvider::Instance().AddMemory("png:hidpi_probe", Png({4, 2}, Qt::red));
    SResProvider::Instance().AddMemory("png:hidpi_probe@2x", Png({8, 4}, Qt::blue));
    SResProvider::Instance().AddMemory("png:hidpi_odd", Png({4, 2}, Qt::red));
    SResProvider::Instance().AddMemory("png:hidpi_odd@2x", Png({6, 4}, Qt::blue));

    SSkinImgList list;
    ASSERT_TRUE(list.SetAttribute("src", "png:hidpi_probe"));
    SSkinImgFrame frame;
    ASSERT_TRUE(frame.SetAttribute("src", "png:hidpi_probe"));
    ASSERT_TRUE(frame.SetAttribute("margin", "1,0,1,0"));
    SSkinImgList odd;
    ASSERT_TRUE(odd.SetAttribute("src", "png:hidpi_odd"));

    struct Case {
        const char* what;
        ISkinObj* skin;
        qreal ratio;
        QColor expected;
    } const cases[] = {
        {"list at 1x", &list, 1.0, Qt::red},   {"list at 2x", &list, 2.0, Qt::blue},
        {"frame at 1x", &frame, 1.0, Qt::red}, {"frame at 2x", &frame, 2.0, Qt::blue},
        {"odd-sized @2x", &odd, 2.0, Qt::red},
    };
    for (const Case& c : cases) EXPECT_EQ(PaintedCentre(*c.skin, c.ratio), c.expected) << c.what;
    // Sizes are those of the normal picture whatever the screen.
    EXPECT_EQ(list.GetSkinSize(), QSize(4, 2));
}
