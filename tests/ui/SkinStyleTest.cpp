// Skins chosen by control state, attribute value parsing, and the order in
// which per-tag defaults, style classes and element attributes apply.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QTest>

#include "UiTestApp.h"
#include "ui/SAttrParse.h"
#include "ui/SButton.h"
#include "ui/SResProvider.h"
#include "ui/SSkinImgFrame.h"
#include "ui/SSkinPool.h"
#include "ui/SThumbLoader.h"
#include "ui/SUIDef.h"

namespace {

// Colours of cells 0 to 3 in StatesPng; a state index picks a cell by its position.
const QColor kCells[4] = {Qt::red, Qt::green, Qt::blue, Qt::gray};

// A strip of `states` 8×8 cells stacked vertically, one colour each.
QByteArray StatesPng(int states) {
    // The image is 8 wide and 8 × states tall. Callers pass at most 4 states, the size of kCells.
    QImage image(8, 8 * states, QImage::Format_ARGB32);
    for (int i = 0; i < states; ++i)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) image.setPixelColor(x, i * 8 + y, kCells[i]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Takes a new capture of the whole host on each call, so the result reflects the state at the time
// of asking.
QColor CentreColour(SHostWnd& host, SWindow* w) {
    return host.Capture().pixelColor(w->GetWindowRect().center());
}

}  // namespace

// The skin cell follows the state: 0 normal, 1 hover, 2 pushed, 3 disabled. Checked is drawn like
// pushed, and a state with no cell is drawn as cell 0.
TEST(SkinState, StateSelectsTheCell) {
    TestApp();
    SResProvider::Instance().AddMemory("png:test_states4", StatesPng(4));
    SResProvider::Instance().AddMemory("png:test_states3", StatesPng(3));
    SUIDef::Instance().LoadFromXml(*SXmlNode::Parse(
        R"(<UIDEF><skin><imglist name="s4" src="png:test_states4" states="4" vertical="1"/>
                        <imglist name="s3" src="png:test_states3" states="3" vertical="1"/></skin></UIDEF>)"));
    auto host = MakeHost(
        R"(<imgbtn name="b" pos="0,0" size="40,40" skin="s4"/><imgbtn name="c" pos="50,0" size="40,40" skin="s3"/>)",
        100, 50);
    SWindow* b = host->FindChildByName(QString("b"));
    ASSERT_TRUE(b->GetSkin());
    // GetSkinSize is one 8×8 cell, not the whole 8×32 strip.
    EXPECT_EQ(b->GetSkin()->GetSkinSize(), QSize(8, 8));

    EXPECT_EQ(CentreColour(*host, b), QColor(Qt::red));  // normal
    // An enter event sent straight to the button makes it hover (state 1) without moving a real
    // pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(b, &enter);
    EXPECT_EQ(b->GetState(), 1);
    EXPECT_EQ(CentreColour(*host, b), QColor(Qt::green));  // hover
    QTest::mousePress(b, Qt::LeftButton);
    EXPECT_EQ(CentreColour(*host, b), QColor(Qt::blue));  // pushed
    QTest::mouseRelease(b, Qt::LeftButton);
    // The button is released first, so the blue seen next comes only from the checked flag.
    b->SetCheck(true);
    EXPECT_EQ(CentreColour(*host, b), QColor(Qt::blue));  // checked looks pushed
    b->EnableWindow(false);
    // Disabled is state 3 even though the button is also hovered and checked.
    EXPECT_EQ(b->GetState(), 3);
    EXPECT_EQ(CentreColour(*host, b), QColor(Qt::gray));  // disabled wins

    // A 3-state skin has no disabled look: state 3 draws cell 0.
    SWindow* c = host->FindChildByName(QString("c"));
    c->EnableWindow(false);
    EXPECT_EQ(CentreColour(*host, c), QColor(Qt::red));
}

// With 3-px margins, the corners and edges keep their 3-px thickness when stretched to 60×40, and
// only the middle grows.
TEST(SkinState, ImgFrameKeepsCornersUnscaled) {
    TestApp();
    // 9×9 picture: 3-pixel red corners/edges around a blue centre.
    QImage image(9, 9, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 3; y < 6; ++y)
        for (int x = 3; x < 6; ++x) image.setPixelColor(x, y, Qt::blue);
    SSkinImgFrame frame;
    // Converted to premultiplied ARGB so the source matches the target image's format.
    frame.SetImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    frame.SetAttribute("margin", "3,3,3,3");
    QImage target(60, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter painter(&target);
    // The third argument selects the state, 0 here.
    frame.Draw(painter, target.rect(), 0);
    painter.end();
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(30, 20), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(30, 1), QColor(Qt::red));   // top edge stays 3 px
    EXPECT_EQ(target.pixelColor(30, 3), QColor(Qt::blue));  // centre starts right below it
}

// ParseColor returns nullopt for text it cannot read, including unknown @color names and a hex
// string of the wrong length.
TEST(AttrParse, Colours) {
    TestApp();
    // Registers the named colour that the case @color/brand resolves.
    SUIDef::Instance().SetColor("brand", QColor(1, 2, 3));
    struct Case {
        const char* text;
        std::optional<QColor> expected;
    };
    const Case cases[] = {
        {"#ff0000", QColor(255, 0, 0)},
        {"#11223380", QColor(0x11, 0x22, 0x33, 0x80)},  // alpha last
        {"rgb(10,20,30)", QColor(10, 20, 30)},
        {"rgba(0,0,0,128)", QColor(0, 0, 0, 128)},
        {"rgba(0,0,0,0.5)", QColor(0, 0, 0, 0)},  // CSS-style alpha reads as 0
        {"@color/brand", QColor(1, 2, 3)},
        {"@color/unknown", std::nullopt},
        {"#12345", std::nullopt},
        {"blue-ish", std::nullopt},
    };
    // The streamed text labels each failing case with its input.
    for (const Case& c : cases) EXPECT_EQ(sattr::ParseColor(c.text), c.expected) << c.text;
}

TEST(AttrParse, FontsAndLengths) {
    TestApp();
    QFont base("WenQuanYi Micro Hei");
    base.setPixelSize(16);
    // Keys are matched whatever their case, as Size and Bold show next to lower-case underline and
    // size.
    const QFont f = sattr::ParseFont("Size:14,Bold:1,underline:0", base);
    EXPECT_EQ(f.pixelSize(), 14);
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.underline());
    // adding changes the base size: 16 − 2 = 14.
    EXPECT_EQ(sattr::ParseFont("adding:-2", base).pixelSize(), 14);
    // When size is also given, adding is not applied on top of it: the result is 12, not 17.
    EXPECT_EQ(sattr::ParseFont("size:12,adding:5", base).pixelSize(), 12);
    // An empty spec returns the base font unchanged.
    EXPECT_EQ(sattr::ParseFont("", base), base);
    EXPECT_EQ(sattr::ParseLength("10.7dp"), 10.0);
    // Text with no number gives nullopt.
    EXPECT_EQ(sattr::ParseLength("x"), std::nullopt);
    // The Windows face is drawn with the installed CJK font.
    EXPECT_EQ(SUIDef::MapFontFace("微软雅黑"), QString("WenQuanYi Micro Hei"));
    // A face with no mapping passes through as it is.
    EXPECT_EQ(SUIDef::MapFontFace("DejaVu Sans"), QString("DejaVu Sans"));
}

// Attributes apply in order: per-tag defaults from objattr, then the class, then the element's own
// attributes, each overriding the one before.
TEST(Styles, DefaultsThenClassThenElement) {
    TestApp();
    // Loads a string, a style class and defaults for every text element before the host is built.
    SUIDef::Instance().LoadFromXml(*SXmlNode::Parse(R"(<UIDEF>
        <string><title value="标题"/></string>
        <style><class name="cls_test" colorText="#222222" font="size:12"/></style>
        <objattr><text colorText="#111111" font="size:10"/></objattr></UIDEF>)"));
    auto host = MakeHost(R"(<text name="plain" pos="0,0" text="@string/title"/>
                            <text name="classed" pos="0,20" class="cls_test"/>
                            <text name="own" pos="0,40" class="cls_test" colorText="#333333"/>)");
    EXPECT_EQ(host->FindChildByName(QString("plain"))->GetTextColor(0), QColor("#111111"));
    EXPECT_EQ(host->FindChildByName(QString("plain"))->GetFont(0).pixelSize(), 10);
    // @string/title resolves through the string table loaded above.
    EXPECT_EQ(host->FindChildByName(QString("plain"))->GetWindowText(), QString("标题"));
    EXPECT_EQ(host->FindChildByName(QString("classed"))->GetTextColor(0), QColor("#222222"));
    EXPECT_EQ(host->FindChildByName(QString("classed"))->GetFont(0).pixelSize(), 12);
    EXPECT_EQ(host->FindChildByName(QString("own"))->GetTextColor(0), QColor("#333333"));
    // Unset state colours fall back to the normal one.
    EXPECT_EQ(host->FindChildByName(QString("own"))->GetTextColor(3), QColor("#333333"));
    // A class set at run time applies its attributes at once.
    SWindow* plain = host->FindChildByName(QString("plain"));
    // Setting a known class returns true and applies its colour and font at once.
    EXPECT_TRUE(plain->SetAttribute(QString("class"), QString("cls_test")));
    EXPECT_EQ(plain->GetTextColor(0), QColor("#222222"));
    EXPECT_EQ(plain->GetFont(0).pixelSize(), 12);
    // An unknown class name returns false.
    EXPECT_FALSE(plain->SetAttribute(QString("class"), QString("no_such_class")));
    // SUIDef is reached through Instance(), so clearing it keeps these definitions out of later
    // tests.
    SUIDef::Instance().Clear();
}

TEST(Bitmaps, ThumbLoaderDecodesFilesIntoBitmaps) {
    TestApp();
    const QString path = QDir::temp().filePath("kestrune-thumb-test.png");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A two-state strip, so the decoded bitmap is 8×16.
        file.write(StatesPng(2));
    }
    SThumbLoaderFn loader = MakeThumbLoader();
    // The loader returns an opaque handle, and BitmapFromThumb turns that handle into a bitmap.
    std::shared_ptr<void> handle = loader(path.toStdWString());
    IBitmapPtr bitmap = BitmapFromThumb(handle);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->Size(), QSize(8, 16));
    // A missing file yields an empty handle.
    EXPECT_FALSE(loader(L"/nonexistent/thumb.png"));
    EXPECT_FALSE(BitmapFromThumb(nullptr));
    // Bytes that are not an image fail to load.
    EXPECT_FALSE(SResLoadFromMemory(QByteArray("not a picture")));
    QFile::remove(path);
}

// animate="1": the hover cell fades in over the normal one and back out; a
// button without it switches at once.
TEST(SkinState, AnimatedButtonCrossFadesBetweenNormalAndHover) {
    TestApp();
    SResProvider::Instance().AddMemory("png:test_fade4", StatesPng(4));
    SUIDef::Instance().LoadFromXml(*SXmlNode::Parse(
        R"(<UIDEF><skin><imglist name="f4" src="png:test_fade4" states="4" vertical="1"/></skin></UIDEF>)"));
    auto host = MakeHost(
        R"(<button name="a" pos="0,0" size="40,40" skin="f4" animate="1"/><button name="p" pos="50,0" size="40,40" skin="f4"/>)",
        100, 50);
    auto* animated = host->FindChildByName2<SButton>(QString("a"));
    auto* plain = host->FindChildByName2<SButton>(QString("p"));
    ASSERT_TRUE(animated && plain);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(plain, &enter);
    // Without animate, the hover level jumps straight to 1.
    EXPECT_EQ(plain->HoverLevel(), 1.0);
    EXPECT_EQ(CentreColour(*host, plain), QColor(Qt::green));

    animated->SetFadeDuration(2000);  // long enough to look at it halfway on a busy machine
    QCoreApplication::sendEvent(animated, &enter);
    // Waits until the fade has begun, then checks that it has not finished, so the capture below
    // is taken mid-fade.
    ASSERT_TRUE(QTest::qWaitFor([&] { return animated->HoverLevel() > 0.0; }, 1000));
    EXPECT_LT(animated->HoverLevel(), 1.0);
    const QColor blend = CentreColour(*host, animated);  // red under green
    // Non-zero red and green together show the hover cell drawn partly over the normal one.
    EXPECT_GT(blend.red(), 0);
    EXPECT_GT(blend.green(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return animated->HoverLevel() == 1.0; }, 5000));
    EXPECT_EQ(CentreColour(*host, animated), QColor(Qt::green));

    // Leave is expected to fade the level back to 0 and show the red normal cell again.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(animated, &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return animated->HoverLevel() == 0.0; }, 5000));
    EXPECT_EQ(CentreColour(*host, animated), QColor(Qt::red));
}
