// Host windows: event dispatch to the event map, modal dialogs, window
// messages across threads, combobox/slider events and drop targets.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <thread>

#include "UiTestApp.h"
#include "ui/SComboBox.h"
#include "ui/SCompositor.h"
#include "ui/SEdit.h"
#include "ui/SHostDialog.h"
#include "ui/SMenu.h"
#include "ui/SResProvider.h"
#include "ui/SSliderBar.h"
#include "ui/STabCtrl.h"
#include "ui/STestHooks.h"
#include "ui/SUIDef.h"

namespace {

// Wraps body in a SOUI document whose root is w by h, 400×300 unless given. For example,
// Layout("") gives an empty 400×300 root.
QByteArray Layout(const QString& body, int w = 400, int h = 300) {
    return QString("<SOUI width=\"%1\" height=\"%2\"><root>%3</root></SOUI>")
        .arg(w)
        .arg(h)
        .arg(body)
        .toUtf8();
}

// Records the messages it receives and on which thread.
class RecordingHost : public SHostWnd {
public:
    // Message ids in arrival order, but only those at or above swm::User.
    std::vector<unsigned> received;
    // The thread that handled the last recorded message. Tests compare it with the test thread.
    Qt::HANDLE handlerThread = nullptr;
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t,
                                       bool& handled) override {
        // Lower messages return 0 and leave handled as it came, so the host's own handling still
        // runs for them.
        if (msg < swm::User) return 0;
        received.push_back(msg);
        handlerThread = QThread::currentThreadId();
        handled = true;
        // The answer is twice wParam. SendMessage(1030, 21, 0) therefore answers 42, and (1031, 5)
        // answers 10.
        return static_cast<std::intptr_t>(wParam) * 2;
    }
};

// Clears the global modal responder when a test ends, so a responder that captures this test's
// locals is not left set for later tests.
struct DialogGuard {
    ~DialogGuard() { stest::SetModalResponder(nullptr); }
};

}  // namespace

TEST(EventMap, FirstMatchingRuleWins) {
    TestApp();
    SHostWnd host;
    std::vector<std::string> calls;
    // Two rules name btn_a, one covers the id range 2001–2004, and one takes any command. The
    // expected calls show that only the first matching rule runs per event. btn_a gives "name"
    // only, id 2003 gives "range", and btn_A matches no name rule and falls through to "any".
    host.EventMap()
        .OnCommand(QString("btn_a"), [&] { calls.push_back("name"); })
        .OnCommand(QString("btn_a"), [&] { calls.push_back("second name rule"); })
        .OnIdRange(sevt::Command, 2001, 2004, [&](EventArgs&) { calls.push_back("range"); })
        .On(sevt::Command, [&](EventArgs&) { calls.push_back("any"); });
    ASSERT_TRUE(host.CreateFromXml(Layout(
        R"(<button name="btn_a" pos="0,0" size="10,10"/><window id="2003" pos="0,0" size="1,1"/><button name="btn_A" pos="0,0" size="1,1"/>)")));
    EXPECT_TRUE(stest::FireEvent(host, "btn_a"));
    host.FindChildByID(2003)->FireCommand();
    stest::FireEvent(host, "btn_A");  // names are case-sensitive
    // FireEvent answers true for a control it found and false for an unknown name.
    EXPECT_FALSE(stest::FireEvent(host, "no_such_control"));
    EXPECT_EQ(calls, (std::vector<std::string>{"name", "range", "any"}));
}

TEST(EventMap, SubscriberCanStopTheEventBeforeTheHost) {
    TestApp();
    SHostWnd host;
    int hostCalls = 0;
    host.EventMap().OnCommand(QString("b"), [&] { ++hostCalls; });
    ASSERT_TRUE(host.CreateFromXml(Layout(R"(<button name="b" pos="0,0" size="10,10"/>)")));
    SWindow* b = host.FindChildByName(QString("b"));
    // A subscriber that returns false lets the command go on to the host's rule. Once a subscriber
    // returning true is also subscribed, the host's rule no longer runs, so hostCalls stays at 1.
    b->SubscribeEvent(sevt::Command, [](EventArgs&) { return false; });
    stest::FireEvent(host, "b");
    EXPECT_EQ(hostCalls, 1);
    b->SubscribeEvent(sevt::Command, [](EventArgs&) { return true; });
    stest::FireEvent(host, "b");
    EXPECT_EQ(hostCalls, 1);
}

TEST(EventMap, MouseClickOnAButtonIsACommand) {
    TestApp();
    SHostWnd host;
    int clicks = 0;
    host.EventMap().OnCommand(QString("b"), [&] { ++clicks; });
    ASSERT_TRUE(host.CreateFromXml(Layout(
        R"(<button name="b" pos="10,10" size="50,20"/><button name="off" pos="100,10" size="50,20" enable="0"/>)")));
    // A real left click on an enabled button fires its command. The same click on the disabled one
    // fires nothing, so clicks ends at 1.
    QTest::mouseClick(host.FindChildByName(QString("b")), Qt::LeftButton);
    QTest::mouseClick(host.FindChildByName(QString("off")), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

TEST(HostDialog, DoModalReturnsTheEndCode) {
    TestApp();
    DialogGuard guard;
    const QByteArray layout = Layout(
        R"(<button name="btn_ok" id="IDOK" pos="0,0" size="10,10"/><button name="btn_no" id="IDCANCEL" pos="20,0" size="10,10"/><imgbtn name="btn_close" pos="40,0" size="10,10"/>)");
    struct Case {
        const char* press;
        int expected;
    };
    // IDOK ends with 1 and IDCANCEL with 2. btn_close ends through its EndDialog(swm::IdClose)
    // rule, answering 8. An empty press closes the window without any button and answers 2.
    for (const Case c : {Case{"btn_ok", 1}, Case{"btn_no", 2}, Case{"btn_close", 8}, Case{"", 2}}) {
        SHostWnd owner;
        ASSERT_TRUE(owner.CreateFromXml(Layout("")));
        bool ownerDisabledMeanwhile = false;
        SHostDialog dialog;
        dialog.EventMap().OnCommand(QString("btn_close"), [&] { dialog.EndDialog(swm::IdClose); });
        ASSERT_TRUE(dialog.CreateFromXml(layout, &owner));
        // The responder runs while the dialog is modal. It records that the owner is disabled
        // during that time. After DoModal the owner must be enabled again and the dialog hidden.
        stest::SetModalResponder([&](SHostDialog& d) {
            ownerDisabledMeanwhile = !owner.isEnabled();
            if (*c.press)
                stest::FireEvent(d, c.press);
            else
                d.SendMessage(swm::Close);  // closing the window
        });
        EXPECT_EQ(dialog.DoModal(&owner), c.expected) << c.press;
        EXPECT_TRUE(ownerDisabledMeanwhile);
        EXPECT_TRUE(owner.isEnabled());
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(HostDialog, MissingLayoutAnswersZeroWithoutWaiting) {
    TestApp();
    // The layout name cannot be found, so DoModal answers 0 straight away instead of running a
    // modal loop.
    SHostDialog dialog(QString("LAYOUT:NO_SUCH_LAYOUT"));
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST(WindowMessages, SendFromAWorkerBlocksUntilHandledWhileAModalDialogRuns) {
    TestApp();
    DialogGuard guard;
    RecordingHost main;
    ASSERT_TRUE(main.CreateFromXml(Layout("")));
    SHostDialog dialog;
    ASSERT_TRUE(dialog.CreateFromXml(Layout(""), &main));
    std::atomic<std::intptr_t> answer{-1};
    std::thread worker;
    stest::SetModalResponder([&](SHostDialog& d) {
        auto dialogHandle = d.GetMessageTarget();
        // The worker sends to the main window while the dialog's modal loop runs on the test
        // thread. The send blocks until that loop serves it, so the handler runs on the test
        // thread and answer becomes 21·2 = 42. The worker then closes the dialog through its own
        // shared handle, which makes DoModal answer IdCancel.
        worker = std::thread([&main, &answer, dialogHandle] {
            answer = main.SendMessage(1030, 21, 0);  // served by the dialog's loop
            dialogHandle->SendMessage(swm::Close, 0, 0);
        });
    });
    EXPECT_EQ(dialog.DoModal(&main), swm::IdCancel);
    // The join comes before the answer is read, because the worker writes it.
    worker.join();
    EXPECT_EQ(answer.load(), 42);
    ASSERT_EQ(main.received, std::vector<unsigned>{1030});
    EXPECT_EQ(main.handlerThread, QThread::currentThreadId());
}

TEST(WindowMessages, SendOnTheWindowThreadIsDirectAndPostIsQueued) {
    TestApp();
    RecordingHost host;
    ASSERT_TRUE(host.CreateFromXml(Layout("")));
    // On the window's own thread SendMessage calls the handler directly and returns 5·2 = 10.
    // PostMessage only queues, so 1032 appears only after processEvents.
    EXPECT_EQ(host.SendMessage(1031, 5, 0), 10);
    host.PostMessage(1032, 1, 0);
    EXPECT_EQ(host.received, std::vector<unsigned>{1031});
    QCoreApplication::processEvents();
    EXPECT_EQ(host.received, (std::vector<unsigned>{1031, 1032}));
}

TEST(WindowMessages, SendToADestroyedWindowIsDropped) {
    TestApp();
    auto host = std::make_unique<RecordingHost>();
    ASSERT_TRUE(host->CreateFromXml(Layout("")));
    std::shared_ptr<IMessageTarget> handle = host->GetMessageTarget();
    // The handle outlives the window. After DestroyWindow a send answers 0 and reaches no handler.
    // After the host object itself is freed, a send from another thread also answers 0 instead of
    // waiting.
    host->DestroyWindow();
    EXPECT_EQ(handle->SendMessage(1030, 1, 0), 0);
    EXPECT_TRUE(host->received.empty());
    host.reset();
    std::intptr_t fromWorker = -1;
    std::thread([&] {
        fromWorker = handle->SendMessage(1030, 1, 0);
    }).join();  // returns, no deadlock
    EXPECT_EQ(fromWorker, 0);
}

TEST(WindowMessages, DestroyingTheWindowReleasesAWaitingSender) {
    TestApp();
    RecordingHost host;
    ASSERT_TRUE(host.CreateFromXml(Layout("")));
    std::atomic<bool> returned{false};
    std::intptr_t answer = -1;
    // The window thread does not serve events here (as in a teardown that
    // waits for its workers): destroying the window must free the sender.
    std::thread worker([&] {
        answer = host.GetMessageTarget()->SendMessage(1034, 3, 0);
        returned = true;
    });
    QThread::msleep(50);
    EXPECT_FALSE(returned.load());
    host.DestroyWindow();
    worker.join();
    EXPECT_EQ(answer, 0);
    QCoreApplication::processEvents();  // the queued call runs and finds no window
    EXPECT_TRUE(host.received.empty());
}

TEST(WindowMessages, SystemCommandsChangeTheWindowState) {
    TestApp();
    struct SizeHost : SHostWnd {
        std::vector<std::uintptr_t> sizes;
        std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t w, std::intptr_t,
                                           bool& handled) override {
            // Every message, including each swm::Size, is left unhandled, so the host's own
            // processing still changes the window state. The recorded Size values show the last
            // change: SizeMaximized after ScMaximize, then SizeRestored after ScRestore.
            if (msg == swm::Size) sizes.push_back(w);
            handled = false;
            return 0;
        }
    } host;
    ASSERT_TRUE(host.CreateFromXml(
        QByteArray(R"(<SOUI width="300" height="200" resizable="1"><root/></SOUI>)")));
    host.ShowWindow(swm::SwShowNormal);
    host.SendMessage(swm::SysCommand, swm::ScMaximize, 0);
    EXPECT_TRUE(host.isMaximized());
    ASSERT_FALSE(host.sizes.empty());
    EXPECT_EQ(host.sizes.back(), swm::SizeMaximized);
    host.SendMessage(swm::SysCommand, swm::ScRestore, 0);
    EXPECT_FALSE(host.isMaximized());
    EXPECT_EQ(host.sizes.back(), swm::SizeRestored);
    host.DestroyWindow();
}

TEST(ComboBox, SelectionRaises19000AlsoFromCodeAndDuringLoad) {
    TestApp();
    SHostWnd host;
    std::vector<int> selections;
    host.EventMap().OnName(sevt::CbSelChange, QString("cb"),
                           [&](EventArgs& e) { selections.push_back(e.newSel); });
    ASSERT_TRUE(host.CreateFromXml(Layout(
        R"(<combobox name="cb" pos="0,0" size="100,30" curSel="1"><items><item text="原图"/><item text="效果图"/><item text="third"/></items></combobox>)")));
    auto* cb = host.FindChildByName2<SComboBox>(QString("cb"));
    ASSERT_NE(cb, nullptr);
    // curSel="1" in the layout already raises one CbSelChange with 1 during CreateFromXml, and the
    // text shows the second item.
    EXPECT_EQ(selections, std::vector<int>{1});
    EXPECT_EQ(cb->GetWindowText(), QString("效果图"));
    cb->SetCurSel(2);
    cb->SetCurSel(2);  // unchanged: no event
    cb->SetCurSel(9);  // out of range: nothing selected
    // Set to 2 raises 2, repeating 2 raises nothing, and 9 is out of range so it raises -1. This
    // gives {1, 2, -1}.
    EXPECT_EQ(selections, (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(cb->GetCurSel(), -1);

    // Picking from the open list: 19001 on opening, 19000 with the row picked.
    int dropDowns = 0;
    // Counts each opening of the list. The bool of a positive count makes the subscriber return
    // true.
    cb->SubscribeEvent(sevt::CbDropDown, [&](EventArgs&) { return bool(++dropDowns); });
    host.show();
    QTest::mouseClick(cb, Qt::LeftButton);
    ASSERT_TRUE(cb->IsDroppedDown());
    EXPECT_EQ(dropDowns, 1);
    QWidget* popup = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowType() == Qt::Popup) popup = top;
    ASSERT_NE(popup, nullptr);
    // The popup is three 30-pixel rows plus 2. The click at y = 1 + 30 + 15 lands mid-way in the
    // second row, so the selection becomes 1 and the text returns to that item.
    EXPECT_EQ(popup->height(), 3 * 30 + 2);
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 1 + 30 + 15));  // the second row
    EXPECT_FALSE(cb->IsDroppedDown());
    EXPECT_EQ(selections.back(), 1);
    EXPECT_EQ(cb->GetWindowText(), QString("效果图"));
}

TEST(SliderBar, UserClicksRaise17000AndCodeDoesNot) {
    TestApp();
    SHostWnd host;
    std::vector<int> values;
    host.EventMap().OnName(sevt::SliderPos, QString("sb"),
                           [&](EventArgs& e) { values.push_back(e.newSel); });
    ASSERT_TRUE(host.CreateFromXml(
        Layout(R"(<sliderbar name="sb" pos="0,0" size="210,20" min="0" max="100" value="5"/>)")));
    auto* sb = host.FindChildByName2<SSliderBar>(QString("sb"));
    ASSERT_NE(sb, nullptr);
    sb->SetValue(50);
    // A value set from code raises no SliderPos event. Only the click below does.
    EXPECT_TRUE(values.empty());
    // Thumb 10 wide: value = (x − 5)·101/200, so x = 65 gives 30.
    const QPoint at(65, 10);
    EXPECT_EQ(sb->ValueFromPoint(at), 30);
    QTest::mouseClick(sb, Qt::LeftButton, {}, at);
    EXPECT_EQ(values, std::vector<int>{30});
    EXPECT_EQ(sb->GetValue(), 30);
    // The thumb's left edge is 200·30/100 = 60. 200 is the bar's 210 width less the 10-pixel
    // thumb.
    EXPECT_EQ(sb->ThumbRect().left(), 200 * 30 / 100);
}

namespace {
// Counts drops and keeps the paths of the last one.
struct RecordingDrop : IDropTarget {
    std::vector<std::wstring> paths;
    int drops = 0;
    void OnDropPaths(const std::vector<std::wstring>& p) override {
        ++drops;
        paths = p;
    }
};

// Drags mime over target and drops it there, as the platform would.
bool Drop(QWidget* target, QMimeData* mime) {
    // The enter event is sent first, and the drop follows only if the target accepted it. The
    // target must pick LinkAction out of the offered copy and link actions. The function answers
    // whether the drop was accepted.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton,
                          Qt::NoModifier);
    enter.setAccepted(false);
    QCoreApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    EXPECT_EQ(enter.dropAction(), Qt::LinkAction);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::LinkAction, mime, Qt::LeftButton,
                    Qt::NoModifier);
    drop.setAccepted(false);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}
}  // namespace

TEST(DropTarget, TakesLocalFilesAndFoldersAndRefusesEverythingElse) {
    TestApp();
    SHostWnd host;
    ASSERT_TRUE(host.CreateFromXml(Layout(
        R"(<window name="zone" pos="0,0" size="100,100"/><window name="other" pos="100,0" size="100,100"/>)")));
    auto target = std::make_shared<RecordingDrop>();
    SWindow* zone = host.FindChildByName(QString("zone"));
    ASSERT_TRUE(host.RegisterDragDrop(zone, target));

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/图片 1.png"), QUrl::fromLocalFile("/tmp/folder"),
                   QUrl("https://example.com/x.png")});
    EXPECT_TRUE(Drop(zone, &files));
    // Of the three URLs only the two local ones reach OnDropPaths, in order and with the space and
    // non-ASCII characters kept. The https URL is left out.
    EXPECT_EQ(target->paths, (std::vector<std::wstring>{L"/tmp/图片 1.png", L"/tmp/folder"}));

    QMimeData text;
    text.setText("just text");
    // Plain text and a list with only a remote URL are both refused at enter, so drops stays at 1.
    EXPECT_FALSE(Drop(zone, &text));
    QMimeData remote;
    remote.setUrls({QUrl("https://example.com/a.png")});
    EXPECT_FALSE(Drop(zone, &remote));
    EXPECT_EQ(target->drops, 1);

    EXPECT_FALSE(Drop(host.FindChildByName(QString("other")), &files));  // not registered
    EXPECT_EQ(target->drops, 1);
}

TEST(Application, RunEndsWhenTheMainWindowIsDestroyedOnly) {
    SApplication& app = TestApp();
    SHostWnd main;
    ASSERT_TRUE(main.CreateFromXml(QByteArray(
        R"(<SOUI width="100" height="50" wndType="appMain" title="@string/none"><root/></SOUI>)")));
    SHostWnd tool;
    // The tool window has main as owner. Destroying it must not end Run.
    ASSERT_TRUE(tool.CreateFromXml(Layout(""), &main));  // owned: never ends the loop
    bool stillRunning = false;
    // The tool is destroyed first. Twenty milliseconds later stillRunning records that Run had not
    // returned, and only then is main destroyed, which must make Run answer 0.
    QTimer::singleShot(0, [&] {
        tool.DestroyWindow();
        QTimer::singleShot(20, [&] {
            stillRunning = true;
            main.DestroyWindow();
        });
    });
    QTimer watchdog;  // a broken quit must fail the test, not hang it
    watchdog.setSingleShot(true);
    // Quit(99) makes a loop that never ended show up as 99 instead of 0.
    QObject::connect(&watchdog, &QTimer::timeout, [&] { app.Quit(99); });
    watchdog.start(5000);
    EXPECT_EQ(app.Run(&main), 0);
    EXPECT_TRUE(stillRunning);
    EXPECT_FALSE(main.IsWindow());
}

TEST(HostWnd, TitleAndSizeFromTheLayout) {
    TestApp();
    // The title is given as @string/wnd_title and is looked up in SUIDef, so the string must be
    // set before CreateFromXml.
    SUIDef::Instance().SetString("wnd_title", "Kestrune图片压缩软件");
    SHostWnd host;
    ASSERT_TRUE(host.CreateFromXml(QByteArray(
        R"(<SOUI title="@string/wnd_title" minsize="300,200"><root><window pos="0,0" size="320,240"/></root></SOUI>)")));
    EXPECT_EQ(host.GetTitle(), QString("Kestrune图片压缩软件"));
    EXPECT_EQ(host.size(), QSize(320, 240));  // no width/height: sized to content
    EXPECT_EQ(host.minimumSize(), QSize(300, 200));
}

// A translucent window's root padding is its shadow: drawn where a compositor
// blends it with the desktop, cut off where transparent pixels would show
// black, and never around a maximised window.
TEST(HostWnd, ShadowBandOnlyWhereACompositorShowsIt) {
    TestApp();
    struct Case {
        bool composited;
        bool maximized;
        bool translucentPixels;
        QRect root;     // the root's geometry in the window
        QSize picture;  // what the desktop shows of the window
    };
    // Composited: translucent pixels, the root fills all 300×200 with its padding drawn as shadow,
    // and the capture is 300×200. Not composited: no translucent pixels, and a mask cuts the
    // window to 300 − 2·10 by 200 − 2·10 = 280×180. Maximised: the band is placed outside the
    // window in both modes.
    const Case cases[] = {
        {true, false, true, QRect(0, 0, 300, 200), QSize(300, 200)},
        {false, false, false, QRect(0, 0, 300, 200), QSize(280, 180)},
        {false, true, false, QRect(-10, -10, 0, 0), QSize()},
        {true, true, true, QRect(-10, -10, 0, 0), QSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.composited << c.maximized);
        scompositor::SetOverride(c.composited);
        SHostWnd host;
        ASSERT_TRUE(host.CreateFromXml(QByteArray(
            R"(<SOUI width="300" height="200" translucent="1" resizable="1" margin="8,8,8,8">
               <root padding="10" colorBkgnd="#ffffff"><window name="body" pos="0,0,-0,-0"/></root></SOUI>)")));
        if (c.maximized)
            host.ShowWindow(swm::SwShowMaximized);
        else
            host.ShowWindow(swm::SwShowNormal);
        QApplication::processEvents();
        EXPECT_EQ(host.testAttribute(Qt::WA_TranslucentBackground), c.translucentPixels);
        if (c.maximized) {
            ASSERT_TRUE(host.isMaximized());
            // The band lies past the window's edges: the body fills it.
            EXPECT_EQ(host.GetRoot()->geometry(),
                      host.rect().marginsAdded(QMargins(10, 10, 10, 10)));
            // With the root 10 pixels larger on each side, the body fills exactly the window's own
            // rect.
            EXPECT_EQ(host.FindChildByName(QString("body"))->GetWindowRect(), host.rect());
            EXPECT_TRUE(host.mask().isEmpty());
            continue;
        }
        EXPECT_EQ(host.GetRoot()->geometry(), c.root);
        const QImage picture = host.Capture();
        EXPECT_EQ(picture.size(), c.picture);
        if (c.composited) continue;
        // The mask starts at the padding, 10,10, and is 280×180 in size.
        EXPECT_EQ(host.mask(), QRegion(10, 10, 280, 180));
        // The cut window keeps a visible edge, drawn on its outermost pixels.
        EXPECT_NE(picture.pixelColor(0, 90), QColor(Qt::white));
        EXPECT_EQ(picture.pixelColor(1, 90), QColor(Qt::white));
    }
    scompositor::SetOverride(std::nullopt);
}

TEST(HostWnd, TimersReachOnTimerUntilKilled) {
    TestApp();
    struct TimerHost : SHostWnd {
        int ticks = 0;
        // The timer fires every 5 ms, and the third tick of timer 1 kills it. ticks is therefore
        // still 3 after 100 ms, not about 20.
        void OnTimer(int id) override {
            if (id == 1 && ++ticks == 3) KillTimer(1);
        }
    } host;
    ASSERT_TRUE(host.CreateFromXml(Layout("")));
    host.SetTimer(1, 5);
    QTest::qWait(100);
    EXPECT_EQ(host.ticks, 3);
}

TEST(Menu, ChosenItemReturnsAndReachesTheOwnerAsACommand) {
    TestApp();
    struct MenuHost : SHostWnd {
        std::vector<std::uintptr_t> commands;
        std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t w, std::intptr_t,
                                           bool& handled) override {
            // Records the id of each swm::Command message, so the test can count the commands that
            // reached the owner.
            if (msg == swm::Command) commands.push_back(w);
            handled = msg == swm::Command;
            return 0;
        }
    } host;
    ASSERT_TRUE(host.CreateFromXml(Layout("")));
    SResProvider::Instance().AddMemory("SMENU:test_menu",
                                       R"(<menu itemHeight="30" colorTextSel="#dd2421"/>)");
    SMenu menu;
    // The loaded menu carries only style attributes and no items. The two items are appended in
    // code, and an unknown menu name fails to load.
    ASSERT_TRUE(menu.LoadMenuW(L"test_menu", L"SMENU"));
    EXPECT_FALSE(SMenu().LoadMenuW(L"no_menu", L"SMENU"));
    menu.AppendMenuW(SMenu::MfString, 4, L"软件教程");
    menu.AppendMenuW(SMenu::MfString, 7, L"关于我们");
    std::vector<std::pair<int, QString>> offered;
    // The responder stands in for the user: it sees the offered (id, text) items in order and
    // answers the chosen id.
    stest::SetMenuResponder([&](const std::vector<std::pair<int, QString>>& items) {
        offered = items;
        return 7;
    });
    // With flags 0 the chosen 7 is returned and also reaches the host as a command. With
    // TpmReturnCmd it is only returned, so host.commands holds a single 7. A dismissed menu
    // answers 0 and sends nothing.
    EXPECT_EQ(menu.TrackPopupMenu(0, QPoint(0, 0), &host), 7);
    EXPECT_EQ(menu.TrackPopupMenu(SMenu::TpmReturnCmd, QPoint(0, 0), &host), 7);
    stest::SetMenuResponder(
        [](const std::vector<std::pair<int, QString>>&) { return 0; });  // dismissed
    EXPECT_EQ(menu.TrackPopupMenu(0, QPoint(0, 0), &host), 0);
    stest::SetMenuResponder(nullptr);
    EXPECT_EQ(offered, (std::vector<std::pair<int, QString>>{{4, "软件教程"}, {7, "关于我们"}}));
    EXPECT_EQ(host.commands, std::vector<std::uintptr_t>{7});
}

TEST(TabCtrl, InvisibleTabsPagesFillAndSwitchWithEvents) {
    TestApp();
    SHostWnd host;
    std::vector<std::pair<int, int>> changes;
    host.EventMap().OnName(sevt::TabSelChanged, QString("tab"),
                           [&](EventArgs& e) { changes.emplace_back(e.oldSel, e.newSel); });
    // tabHeight="0" leaves no tab strip, so each page is the control's 400×300 less 5 of padding
    // on every side: 5,5,390,290.
    ASSERT_TRUE(host.CreateFromXml(
        Layout(R"(<tabctrl name="tab" pos="0,0,-0,-0" curSel="1" tabHeight="0" padding="5">
        <page title="首页"><window name="w0" pos="0,0,-0,-0"/></page>
        <page title="操作页面"><window name="w1" pos="0,0,-0,-0"/></page></tabctrl>)")));
    auto* tab = host.FindChildByName2<STabCtrl>(QString("tab"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_TRUE(tab->GetPage(1)->IsVisible());
    EXPECT_FALSE(tab->GetPage(0)->IsVisible());
    EXPECT_EQ(tab->GetPage(1)->geometry(), QRect(5, 5, 390, 290));
    // Selecting by page title works. The child w0 fills its page from 0,0.
    EXPECT_TRUE(tab->SetCurSel(QString("首页")));
    EXPECT_TRUE(tab->GetPage(0)->IsVisible());
    EXPECT_EQ(host.FindChildByName(QString("w0"))->geometry(), QRect(0, 0, 390, 290));
    // An index past the last page fails.
    EXPECT_FALSE(tab->SetCurSel(5));
    // Setting cancel in TabSelChanging refuses the switch back to page 1. Only the earlier 1→0
    // change was reported.
    tab->SubscribeEvent(sevt::TabSelChanging, [](EventArgs& e) {
        e.cancel = true;
        return true;
    });
    EXPECT_FALSE(tab->SetCurSel(1));
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{1, 0}}));
}

TEST(Edit, ReadOnlyDisabledAndChangeNotification) {
    TestApp();
    SHostWnd host;
    int changes = 0;
    host.EventMap().OnName(sevt::RichEditNotify, QString("ed_notify"),
                           [&](EventArgs&) { ++changes; });
    ASSERT_TRUE(host.CreateFromXml(
        Layout(R"(<edit name="edit_output1" pos="0,0" size="180,28" enable="0" text="/home/u/下载"/>
        <edit name="ed_ro" pos="0,30" size="180,28" readOnly="1"/><edit name="ed_notify" pos="0,60" size="180,28" notifyChange="1"/>)")));
    auto* out = host.FindChildByName2<SEdit>(QString("edit_output1"));
    ASSERT_NE(out, nullptr);
    // A disabled SEdit also disables its inner line edit, and a text attribute set later goes
    // straight into that line edit.
    EXPECT_FALSE(out->isEnabled());
    EXPECT_FALSE(out->LineEdit()->isEnabled());
    EXPECT_EQ(out->GetWindowText(), QString("/home/u/下载"));
    out->SetAttribute(QString("text"), QString("/tmp/out"));
    EXPECT_EQ(out->LineEdit()->text(), QString("/tmp/out"));
    EXPECT_TRUE(host.FindChildByName2<SEdit>(QString("ed_ro"))->IsReadOnly());
    auto* notify = host.FindChildByName2<SEdit>(QString("ed_notify"));
    // Typing into the inner line edit of an edit with notifyChange="1" raises one RichEditNotify
    // and updates GetWindowText.
    notify->LineEdit()->setText("abc");
    EXPECT_EQ(notify->GetWindowText(), QString("abc"));
    EXPECT_EQ(changes, 1);
}

TEST(Edit, SetWindowTextFromCodeFillsTheField) {
    TestApp();
    SHostWnd host;
    ASSERT_TRUE(
        host.CreateFromXml(Layout(R"(<edit name="e" pos="0,0" size="180,28" enable="0"/>)")));
    SWindow* e = host.FindChildByName(QString("e"));  // as code that only knows SWindow
    // The call goes through SWindow, yet the text reaches the SEdit's line edit even though the
    // field is disabled.
    e->SetWindowText(std::wstring(L"/home/u/下载"));
    EXPECT_EQ(static_cast<SEdit*>(e)->LineEdit()->text(), QString("/home/u/下载"));
    EXPECT_EQ(e->GetWindowTextW(), std::wstring(L"/home/u/下载"));
}

TEST(Menu, PopupShowsTheItemsAndAnswersTheClickedOne) {
    TestApp();
    SHostWnd host;
    ASSERT_TRUE(host.CreateFromXml(Layout("")));
    SMenu menu;
    ASSERT_TRUE(menu.LoadFromXml(
        *SXmlNode::Parse(R"(<menu itemHeight="30" maxWidth="95" font="size:14"/>)")));
    for (auto [id, text] :
         {std::pair{4, L"软件教程"}, std::pair{5, L"检查更新"}, std::pair{6, L"问题反馈"}})
        menu.AppendMenuW(SMenu::MfString, id, text);
    auto openPopup = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->windowType() == Qt::Popup) return top;
        return static_cast<QWidget*>(nullptr);
    };
    QSize shownSize;
    // The single shot runs inside TrackPopupMenu's loop once the real popup is showing. It records
    // the popup's size and clicks mid-way in the second row, at y = 1 + 30 + 15, so the call
    // answers id 5.
    QTimer::singleShot(0, [&] {
        QWidget* popup = openPopup();
        ASSERT_NE(popup, nullptr);
        shownSize = popup->size();
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(20, 1 + 30 + 15));  // second item
    });
    EXPECT_EQ(menu.TrackPopupMenu(SMenu::TpmReturnCmd, QPoint(100, 100), &host), 5);
    // Three 30-pixel rows plus 2 for the height. The width is held to maxWidth, 95 plus 2.
    EXPECT_EQ(shownSize.height(), 3 * 30 + 2);
    EXPECT_LE(shownSize.width(), 95 + 2);
    QTimer::singleShot(0, [&] {
        // Closing the popup without picking an item makes TrackPopupMenu answer 0.
        if (QWidget* popup = openPopup()) popup->close();  // dismissed
    });
    EXPECT_EQ(menu.TrackPopupMenu(SMenu::TpmReturnCmd, QPoint(100, 100), &host), 0);
}
