// The program's own controls: the GIF skin and player timing, the round
// crop, the image control with its asynchronous download.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QTest>

#include "app/controls/CASyncBitmap.h"
#include "app/controls/CLoadFile.h"
#include "app/controls/RegisterControls.h"
#include "app/controls/SGifPlayer.h"
#include "app/controls/SImageWndEx.h"
#include "app/controls/SSkinGif.h"
#include "ui/SApplication.h"
#include "ui/SHostWnd.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"
#include "ui/SUIDef.h"

namespace {

// Creates the one application on the first call and hands the same object back afterwards, with
// the program's controls registered on it once. The argc, name and argv values are static so that
// they outlive the application that is given them.
SApplication& App() {
    static int argc = 1;
    static char name[] = "controls-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from static destructors crashes.
    static SApplication* app = [] {
        auto* created = new SApplication(argc, argv);
        RegisterControls(*created);
        return created;
    }();
    return *app;
}

// A 2×2 GIF whose frames (one pixel each) carry the given delays.
QByteArray MakeGif(const std::vector<int>& delays) {
    QByteArray g("GIF89a");
    // Appends a 16-bit value low byte first. For example, 300 (0x12C) becomes 0x2C followed by
    // 0x01.
    auto u16 = [&g](int v) {
        g.append(static_cast<char>(v & 0xff));
        g.append(static_cast<char>((v >> 8) & 0xff));
    };
    // The logical screen is 2 pixels wide and 2 high.
    u16(2);
    u16(2);
    g.append(static_cast<char>(0x80));  // global colour table of 2 entries
    g.append('\0');
    g.append('\0');
    g.append("\x00\x00\x00\xff\xff\xff", 6);
    // Writes one frame per entry, in the given order, with the entry's delay written through u16.
    // Any delay from 0 to 65535 therefore fits.
    for (int delay : delays) {
        g.append("\x21\xf9\x04\x00", 4);
        u16(delay);
        g.append("\x00\x00", 2);
        g.append(static_cast<char>(0x2c));
        // Each frame sits at 0,0 and covers 1 × 1, so it draws into the top-left pixel.
        u16(0);
        u16(0);
        u16(1);
        u16(1);
        g.append('\0');
        g.append("\x02\x02\x44\x01\x00", 5);  // one pixel of colour 0
    }
    // This trailer byte ends the stream. The header and colour table take 19 bytes, so the 30-byte
    // cut in the first test stops inside the first frame.
    g.append(static_cast<char>(0x3b));
    return g;
}

// Produces PNG bytes of a w × h picture in one colour. ARGB32 keeps the alpha channel, so a
// transparent colour would stay transparent in the bytes.
QByteArray Png(int w, int h, QColor colour) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Takes ownership of the given host, or of a new one, and lays the body out inside a 200 × 100
// root. On a layout failure the unique_ptr deletes the host and the caller gets null. App is
// called first so that a host is never built before the application exists.
std::unique_ptr<SHostWnd> Host(const QString& body, SHostWnd* host = nullptr) {
    App();
    std::unique_ptr<SHostWnd> owned(host ? host : new SHostWnd);
    const QString xml =
        QString(R"(<SOUI width="200" height="100" wndType="normal"><root>%1</root></SOUI>)")
            .arg(body);
    if (!owned->CreateFromXml(xml.toUtf8())) return nullptr;
    return owned;
}

// Ticks until the frame changes; answers the milliseconds it showed.
int ShownFor(SGifPlayer& player) {
    // Each tick counts as 10 ms, and ticking stops at the first frame change. A delay of 10
    // therefore takes 10 ticks and gives 100. The 10000 ms cap ends the loop for a player that
    // never advances.
    const int frame = player.GetCurrentFrame();
    int ms = 0;
    while (player.GetCurrentFrame() == frame && ms < 10000) {
        player.OnTimelineTick();
        ms += 10;
    }
    return ms;
}

}  // namespace

TEST(SSkinGif, ReadsFramesAndDelays) {
    App();
    // The delays are in hundredths of a second, as the GIF stores them. LoadFromMemory answers the
    // frame count, and an index past the last frame gives -1.
    const QByteArray gif = MakeGif({10, 0, 5});
    EXPECT_EQ(SSkinGif::ReadGifDelays(gif), (std::vector<int>{10, 0, 5}));
    SSkinGif skin;
    EXPECT_EQ(skin.LoadFromMemory(gif), 3);
    EXPECT_EQ(skin.GetStates(), 3);
    EXPECT_EQ(skin.GetSkinSize(), QSize(2, 2));
    EXPECT_EQ(skin.GetFrameDelay(1), 0);
    EXPECT_EQ(skin.GetFrameDelay(3), -1);
    EXPECT_EQ(skin.LoadFromMemory("not a gif"), 0);
    EXPECT_EQ(SSkinGif::ReadGifDelays(gif.left(30)), std::vector<int>{});  // truncated stream
}

TEST(SGifPlayer, FramesShowForTheirDelaysAndZeroMeans90ms) {
    App();
    // Here the resource carries the gif: prefix and the skin names it without that prefix.
    SResProvider::Instance().AddMemory("gif:test_anim3", MakeGif({10, 0, 5}));
    SUIDef::Instance().LoadFromXml(*SXmlNode::Parse(
        R"(<UIDEF><skin><gif name="_skin.test.anim" src="test_anim3"/></skin></UIDEF>)"));
    auto host = Host(R"(<gifplayer name="p" pos="0,0"/>)");
    auto* player = host->FindChildByName2<SGifPlayer>(QString("p"));
    ASSERT_NE(player, nullptr);
    EXPECT_FALSE(player->IsAnimating());  // no skin yet
    EXPECT_TRUE(player->SetAttribute(QString("skin"), QString("_skin.test.anim")));
    EXPECT_EQ(player->geometry().size(), QSize(2, 2));  // the skin's size
    // Animation only starts once the host is shown.
    host->show();
    EXPECT_TRUE(player->IsAnimating());
    // Each delay in hundredths turns into ten times as many milliseconds: 10 gives 100 and 5 gives
    // 50. The delay of 0 shows for 90. After three changes the player is back at frame 0, so it
    // loops.
    EXPECT_EQ(ShownFor(*player), 100);
    EXPECT_EQ(ShownFor(*player), 90);
    EXPECT_EQ(ShownFor(*player), 50);
    EXPECT_EQ(player->GetCurrentFrame(), 0);
    // Hiding the player stops the timing.
    player->SetVisible(false);
    EXPECT_FALSE(player->IsAnimating());
    // An unknown skin name is refused.
    EXPECT_FALSE(player->SetAttribute(QString("skin"), QString("no_such_skin")));
}

TEST(SGifPlayer, SingleFrameIsDrawnButNeverTimed) {
    App();
    SResProvider::Instance().AddMemory("gif:test_anim1", MakeGif({7}));
    SUIDef::Instance().LoadFromXml(*SXmlNode::Parse(
        R"(<UIDEF><skin><gif name="_skin.test.still" src="gif:test_anim1"/></skin></UIDEF>)"));
    auto host = Host(R"(<gifplayer name="p" pos="0,0" size="20,20" skin="_skin.test.still"/>)");
    auto* player = host->FindChildByName2<SGifPlayer>(QString("p"));
    host->show();
    // With one frame there is nothing to time, even though the frame carries a delay of 7.
    EXPECT_FALSE(player->IsAnimating());
    EXPECT_EQ(player->GetAniSkin()->GetFrameDelay(), -1);
    const QImage shot = host->Capture();
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::black));  // colour 0 of the GIF, stretched
}

// SetShape(false) crops to the ellipse that fills the bitmap. With the centre at 20,15 and radii
// of 20 and 15, the point 4,3 gives (16/20)² + (12/15)² = 1.28, which lies outside. The point 20,1
// gives (14/15)² ≈ 0.87 and 1,15 gives (19/20)² ≈ 0.90, which both lie inside.
TEST(CASyncBitmap, CircleCropOf40x30HasTransparentCorners) {
    CASyncBitmap async;
    async.SetShape(false);
    async.LoadFromMemory(Png(40, 30, Qt::red));
    IBitmapPtr bitmap = async.GetBitmap();
    ASSERT_TRUE(bitmap);
    const QImage& image = bitmap->Image();
    EXPECT_EQ(image.size(), QSize(40, 30));
    for (QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 29), QPoint(39, 29), QPoint(4, 3)})
        EXPECT_EQ(qAlpha(image.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(20, 1).alpha(), 255);  // the ellipse touches every edge
    EXPECT_EQ(image.pixelColor(1, 15).alpha(), 255);

    // SetShape(true) keeps the picture as it is.
    async.SetShape(true);
    async.LoadFromMemory(Png(40, 30, Qt::blue));
    EXPECT_EQ(async.GetBitmap()->Image().pixelColor(0, 0),
              QColor(Qt::blue));  // plain keeps corners
    // Bytes that don't decode leave the previous bitmap in place.
    async.LoadFromMemory("garbage");
    EXPECT_EQ(async.GetBitmap()->Image().pixelColor(0, 0), QColor(Qt::blue));  // unchanged
    async.SetEnabled(false);
    EXPECT_FALSE(async.GetBitmap());
    async.SetEnabled(true);
    // Enabling again does not bring the dropped bitmap back.
    EXPECT_FALSE(async.GetBitmap());  // disabling dropped it
}

TEST(SImageWndEx, FilterAndShapeAttributes) {
    auto host = Host(R"(<imgex name="i" pos="0,0" size="26,26"/>)");
    auto* img = host->FindChildByName2<SImageWndEx>(QString("i"));
    ASSERT_NE(img, nullptr);
    struct Case {
        const char* value;
        bool accepted;
        int level;
    };
    // none, low, medium and high map to 0 to 3. The order matters: the refused "ultra" leaves the
    // level that "high" set just before it.
    for (const Case c : {Case{"none", true, 0}, Case{"low", true, 1}, Case{"medium", true, 2},
                         Case{"high", true, 3}, Case{"ultra", false, 3}}) {
        EXPECT_EQ(img->SetAttribute(QString("filter"), QString(c.value)), c.accepted) << c.value;
        EXPECT_EQ(img->GetFilterLevel(), c.level) << c.value;
    }
    // A new control is plain. "circle" switches that off, and the refused "square" leaves the
    // circle in place.
    EXPECT_TRUE(img->IsPlain());
    EXPECT_TRUE(img->SetAttribute(QString("shape"), QString("circle")));
    EXPECT_FALSE(img->IsPlain());
    EXPECT_FALSE(img->SetAttribute(QString("shape"), QString("square")));
    EXPECT_FALSE(img->IsPlain());
}

namespace {
// Forwards the download-finished message to the avatar, as the main window does.
class AvatarHost : public SHostWnd {
public:
    // The tests wait on this count to learn that a download task has finished.
    int loadedMessages = 0;
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t, std::intptr_t,
                                       bool& handled) override {
        // Any other message is left unhandled.
        if (msg != CLoadFile::kLoadedMessage) return 0;
        ++loadedMessages;
        // Whether the message counts as handled is whatever the img_head control answers.
        handled = FindChildByName2<SImageWndEx>(QString("img_head"))->OnMessage(msg);
        return 0;
    }
};

// Polls every 5 ms for up to 5 s. qWait processes events meanwhile, so posted messages reach the
// host. The answer is the final check, so a condition met just at the deadline still counts.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 5000) QTest::qWait(5);
    return done();
}
}  // namespace

TEST(SImageWndEx, SetImageUrlDownloadsCropsAndNotifiesTheHost) {
    App();
    SUIDef::Instance().LoadFromXml(*SXmlNode::Parse(
        R"(<UIDEF><skin><colorrect name="_skin.test.default" normal="#00ff00"/></skin></UIDEF>)"));
    auto* raw = new AvatarHost;
    auto host = Host(
        R"(<imgex name="img_head" pos="0,0" size="26,26" filter="high" shape="circle" skin="_skin.test.default"/>)",
        raw);
    auto* img = host->FindChildByName2<SImageWndEx>(QString("img_head"));
    ASSERT_TRUE(img->GetSkin());
    std::vector<std::string> requested;
    std::mutex requestedMutex;
    // Replaces the network with a function that records every address. An empty address fails, and
    // any other address gets a red 40 × 30 PNG. The list is guarded by the mutex that is also
    // taken when it is read at the end.
    CLoadFile::SetTransport(
        [&](const std::string& url, std::string& body, const std::atomic<bool>&) {
            std::lock_guard<std::mutex> lock(requestedMutex);
            requested.push_back(url);
            if (url.empty()) return false;
            const QByteArray png = Png(40, 30, Qt::red);
            body.assign(png.constData(), static_cast<size_t>(png.size()));
            return true;
        });
    img->SetImageUrl(L"https://example.com/avatar.png");
    // One message means the first download was decoded and forwarded to the control.
    ASSERT_TRUE(WaitFor([&] { return raw->loadedMessages == 1; }));
    IBitmapPtr bitmap = img->GetAsyncBitmap()->GetBitmap();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(qAlpha(bitmap->Image().pixel(0, 0)), 0);  // round
    EXPECT_FALSE(img->GetSkin());                       // default picture dropped

    // An empty address clears the picture at once and still queues a task.
    img->SetImageUrl(L"");
    EXPECT_FALSE(img->GetAsyncBitmap()->GetBitmap());
    // The failed empty-address task still produces a message, and the picture stays cleared.
    ASSERT_TRUE(WaitFor([&] { return raw->loadedMessages == 2; }));
    EXPECT_FALSE(img->GetAsyncBitmap()->GetBitmap());
    // The transport is reset before the vector and mutex it captures go out of scope.
    CLoadFile::SetTransport(nullptr);
    std::lock_guard<std::mutex> lock(requestedMutex);
    EXPECT_EQ(requested, (std::vector<std::string>{"https://example.com/avatar.png", ""}));
}

TEST(CLoadFile, RefusesOtherSchemesAndReportsFailures) {
    std::atomic<bool> stop{false};
    // The body starts as "stale", which shows that each refusal also empties it.
    std::string body = "stale";
    std::string error;
    for (const char* url :
         {"file:///etc/passwd", "ftp://example.com/a.png", "gopher://x", "", "/etc/passwd"}) {
        EXPECT_FALSE(CLoadFile::Download(url, body, stop, CLoadFile::kMaxBytes, &error)) << url;
        EXPECT_TRUE(body.empty()) << url;
    }
    // Nothing listens on port 1: a quick failure, not a hang.
    EXPECT_FALSE(CLoadFile::Download("http://127.0.0.1:1/a.png", body, stop));
}
