// Virtual list and tile views: only visible rows exist, rows are recycled,
// notifications rebind, selection rules, row events stay inside the list.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <set>

#include "UiTestApp.h"
#include "ui/SAdapterBase.h"
#include "ui/SItemPanel.h"
#include "ui/SListView.h"
#include "ui/SResProvider.h"
#include "ui/SScrollBar.h"
#include "ui/STileView.h"
#include "ui/SUIDef.h"
#include "ui/testing/STestInput.h"

namespace {

// Adapter that reports `count` rows and records how the list uses it. Every getView call is
// counted and each bound position is kept. A click on a row's remove button appends the position
// stored on that button. The tests read these fields to tell how many rows the list built and
// which positions it asked for.
class CountingAdapter : public SAdapterBase {
public:
    // The default of 10000 rows can be lowered by a test, which then calls notifyDataSetChanged so
    // the list reads the new count.
    int count = 10000;
    int getViewCalls = 0;
    // This is an ordered set, so rbegin gives the highest position ever bound; the first test uses
    // it to show that no row past the visible ten was bound.
    std::set<int> boundPositions;
    // Positions are read from the button's user data when the click happens, so a panel that has
    // been rebound reports the row it shows now, not the one it was built for.
    std::vector<int> removeClicks;

    int getCount() override { return count; }
    // Children are built from the template only on a panel's first use. A reused panel already has
    // children, so only its text and user data are bound again. The Command handler is therefore
    // subscribed once per panel, and it captures the panel, not the position.
    void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) override {
        ++getViewCalls;
        boundPositions.insert(position);
        if (item->Children().empty()) {
            item->InitFromXml(xmlTemplate);
            // The subscription sits inside the first-use branch, so rebinding a reused panel adds
            // no further handler.
            item->FindChildByName(QString("btn_remove"))
                ->SubscribeEvent(sevt::Command, [this, item](EventArgs&) {
                    // The handler reads the user data at click time instead of capturing
                    // `position`, which would go stale once the panel shows another row.
                    removeClicks.push_back(static_cast<int>(
                        item->FindChildByName(QString("btn_remove"))->GetUserData()));
                    // The true return goes with the RowButtons test, which expects the host's
                    // btn_remove name rule never to see this command.
                    return true;
                });
        }
        item->FindChildByName(QString("txt_path"))->SetWindowText(QString("row %1").arg(position));
        // The current position is stored on the button at every bind, and the click handler above
        // reads it back.
        item->FindChildByName(QString("btn_remove"))->SetUserData(position);
    }
};

// A 300×300 list with 30-px rows, so ten rows fill it when it is scrolled to the top.
const char* kList = R"(<listview name="lv" pos="0,0" size="300,300">
    <template itemHeight="30" colorHover="#eeeeee">
      <text name="txt_path" pos="0,0,-40,-0"/>
      <imgbtn name="btn_remove" pos="-30,5,@20,@20"/>
    </template></listview>)";

}  // namespace

// Checks virtual rows with 10000 items: only visible rows get panels, and scrolling rebinds
// existing panels. Shrinking the data then resets the scroll position and the row count.
TEST(ListView, TenThousandRowsBuildOnlyTheVisibleOnesAndRecycle) {
    auto host = MakeHost(kList, 300, 300);
    auto* lv = host->FindChildByName2<SListView>(QString("lv"));
    ASSERT_NE(lv, nullptr);
    CountingAdapter adapter;
    lv->SetAdapter(&adapter);
    EXPECT_EQ(lv->GetCount(), 10000);
    EXPECT_EQ(lv->VisibleRows().size(), 10u);  // 300 / 30
    EXPECT_EQ(lv->CreatedRowCount(), 10);
    // The highest position bound so far is 9, meaning rows 0–9 and nothing beyond.
    EXPECT_EQ(*adapter.boundPositions.rbegin(), 9);
    // The scroll range ends at total height minus view height: 10000 × 30 − 300 = 299700.
    EXPECT_EQ(lv->GetScrollRange().second, 10000 * 30 - 300);

    // 5000 × 30 + 15 = 150015 puts row 5000 at the top with 15 px scrolled off, and row 5010
    // starts at 150300, 15 px above the bottom. That makes rows 5000–5010 visible.
    lv->SetScrollPos(5000 * 30 + 15);  // half a row in: 11 rows show
    ASSERT_NE(lv->GetItemPanel(5000), nullptr);
    EXPECT_EQ(lv->GetItemPanel(5000)->FindChildByName(QString("txt_path"))->GetWindowText(),
              QString("row 5000"));
    // A panel's top is its row start minus the scroll position: 150000 − 150015 = −15.
    EXPECT_EQ(lv->GetItemPanel(5000)->geometry().top(), -15);
    // Row 0 has scrolled out, so it has no panel.
    EXPECT_EQ(lv->GetItemPanel(0), nullptr);
    EXPECT_EQ(lv->VisibleRows().size(), 11u);
    // At most one panel more than the first ten, which shows that panels are reused rather than
    // built for each new row.
    EXPECT_LE(lv->CreatedRowCount(), 11);  // recycled, not rebuilt
    // Ten calls for the first fill plus eleven after the jump is 21, well under 40. One call per
    // skipped row would be far above it.
    EXPECT_LT(adapter.getViewCalls, 40);

    // Shrinking to 5 rows while scrolled deep: 5 × 30 = 150 fits inside 300 px, so the list is
    // expected to reset the scroll to 0 and show just five rows.
    adapter.count = 5;
    adapter.notifyDataSetChanged();
    EXPECT_EQ(lv->GetCount(), 5);
    EXPECT_EQ(lv->GetScrollPos(), 0);
    EXPECT_EQ(lv->VisibleRows().size(), 5u);
    EXPECT_EQ(lv->GetItemPanel(4)->FindChildByName(QString("txt_path"))->GetWindowText(),
              QString("row 4"));
    // The adapter is declared after the host and so is destroyed first. Detaching it here keeps
    // the list from holding it past that point, and every test in this file ends the same way.
    lv->SetAdapter(nullptr);
}

// Selection set from code fires no events unless the second argument is true. A cancelled changing
// event keeps the old selection. A data change that puts the selection out of range resets it to
// −1 without events.
TEST(ListView, SelectionFromCodeIsSilentUnlessAskedAndResetsWhenOutOfRange) {
    TestApp();
    SHostWnd host;
    std::vector<std::pair<int, int>> changed;
    int changing = 0;
    host.EventMap()
        .OnName(sevt::LvSelChanging, QString("lv"), [&](EventArgs&) { ++changing; })
        .OnName(sevt::LvSelChanged, QString("lv"),
                [&](EventArgs& e) { changed.emplace_back(e.oldSel, e.newSel); });
    ASSERT_TRUE(host.CreateFromXml(
        QString("<SOUI width=\"300\" height=\"300\"><root>%1</root></SOUI>").arg(kList).toUtf8()));
    auto* lv = host.FindChildByName2<SListView>(QString("lv"));
    CountingAdapter adapter;
    adapter.count = 20;
    lv->SetAdapter(&adapter);

    // Without the notify flag, SetSel only moves the selection and checks the row's panel.
    lv->SetSel(3);
    EXPECT_EQ(lv->GetSel(), 3);
    EXPECT_TRUE(changed.empty());
    EXPECT_TRUE(lv->GetItemPanel(3)->IsChecked());
    // With true, exactly one changing and one changed event fire; changed carries old 3 and new 4,
    // and the previous row's panel is unchecked.
    lv->SetSel(4, true);
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_FALSE(lv->GetItemPanel(3)->IsChecked());

    // A cancelled "changing" keeps the old selection.
    lv->SubscribeEvent(sevt::LvSelChanging, [](EventArgs& e) {
        // Setting cancel in a changing handler is expected to stop the change.
        e.cancel = true;
        return true;
    });
    // The cancelling handler stays subscribed for the rest of this test.
    lv->SetSel(7, true);
    EXPECT_EQ(lv->GetSel(), 4);

    // Two rows leave selection 4 out of range.
    adapter.count = 2;
    adapter.notifyDataSetChanged();
    EXPECT_EQ(lv->GetSel(), -1);
    // The only changed event is still the one from SetSel(4, true).
    EXPECT_EQ(changed.size(), 1u);  // reset silently
    lv->SetAdapter(nullptr);
}

namespace {

// Rows as a user meets them: every cell is a control of its own (texts that
// take clicks like any window, a box around them, a button that is disabled).
const char* kCellList = R"(<listview name="lv" pos="0,0" size="300,300">
    <template itemHeight="30" colorHover="#eeeeee">
      <window pos="0,0,-0,-0" layout="hbox">
        <text name="txt_path" size="0,-2" weight="6"/>
        <text name="txt_size" size="0,-2" weight="3"/>
        <imgbtn name="btn_remove" size="20,20"/>
      </window>
    </template></listview>)";

// Adapter for kCellList. It builds each panel once and fills both text cells. It also disables the
// row's button on every bind. It overrides getView without touching the counters inherited from
// CountingAdapter, so those fields stay at their starting values.
class CellAdapter : public CountingAdapter {
public:
    void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) override {
        if (item->Children().empty()) item->InitFromXml(xmlTemplate);
        item->FindChildByName(QString("txt_path"))->SetWindowText(QString("row %1").arg(position));
        item->FindChildByName(QString("txt_size"))->SetWindowText(QString("1 KB"));
        // The button is disabled again on each bind, so one that a test enabled goes back to
        // disabled when its panel is rebound.
        item->FindChildByName(QString("btn_remove"))->EnableWindow(false);
    }
};

// Finds a named cell in a row's panel. It returns nullptr when the row currently has no panel
// because it is not shown.
SWindow* Cell(SListView* lv, int row, const char* name) {
    SItemPanel* panel = lv->GetItemPanel(row);
    return panel ? panel->FindChildByName(QString::fromLatin1(name)) : nullptr;
}

}  // namespace

// A press through the pointer lands on a row's cell, not on the row: the row
// must still be selected, whichever cell was hit, and the keys then move the
// selection from there.
TEST(ListView, RealClicksOnAnyCellAndNavigationKeysSelectRows) {
    TestApp();
    SHostWnd host;
    std::vector<int> changed;
    std::vector<int> otherKeys;
    host.EventMap()
        .OnName(sevt::LvSelChanged, QString("lv"),
                [&](EventArgs& e) { changed.push_back(e.newSel); })
        .OnName(sevt::KeyDown, QString("lv"), [&](EventArgs& e) { otherKeys.push_back(e.value); });
    ASSERT_TRUE(
        host.CreateFromXml(QString("<SOUI width=\"300\" height=\"300\"><root>%1</root></SOUI>")
                               .arg(kCellList)
                               .toUtf8()));
    auto* lv = host.FindChildByName2<SListView>(QString("lv"));
    CellAdapter adapter;
    adapter.count = 40;
    lv->SetAdapter(&adapter);
    // The host is shown and events processed before any simulated pointer or key input is sent.
    host.show();
    QApplication::processEvents();

    struct Press {
        int row;
        const char* cell;
    };
    // Each press hits a different cell in a different row: a text, the other text, then the
    // disabled button. In every case the expected selection is the row.
    for (const Press& press :
         {Press{2, "txt_path"}, Press{5, "txt_size"}, Press{7, "btn_remove"}}) {
        SCOPED_TRACE(press.cell);
        EXPECT_TRUE(stest::Click(Cell(lv, press.row, press.cell)));
        EXPECT_EQ(lv->GetSel(), press.row);
        EXPECT_TRUE(lv->GetItemPanel(press.row)->IsChecked());
    }
    // One changed event per press, in press order.
    EXPECT_EQ(changed, (std::vector<int>{2, 5, 7}));

    struct Key {
        Qt::Key key;
        int row;
    };
    // Ten rows show: a page moves by ten.
    for (const Key& key : {Key{Qt::Key_Down, 8}, Key{Qt::Key_Up, 7}, Key{Qt::Key_PageDown, 17},
                           Key{Qt::Key_End, 39}, Key{Qt::Key_Down, 39}, Key{Qt::Key_Home, 0},
                           Key{Qt::Key_Up, 0}, Key{Qt::Key_PageUp, 0}}) {
        SCOPED_TRACE(key.key);
        // Keys go to the host, not the list. From row 7: Down gives 8, Up gives 7, and PageDown
        // adds ten for 17. End gives 39, the last of 40, and Down stays there. Home gives 0, and
        // Up and PageUp stay at 0.
        stest::KeyClick(&host, key.key);
        EXPECT_EQ(lv->GetSel(), key.row);
        ASSERT_NE(lv->GetItemPanel(key.row), nullptr);  // scrolled into view
    }
    // Delete is not a navigation key, so the list is expected to pass it on as a KeyDown event. It
    // is the only key otherKeys records.
    stest::KeyClick(&host, Qt::Key_Delete);
    EXPECT_EQ(otherKeys, std::vector<int>{Qt::Key_Delete});
    lv->SetAdapter(nullptr);
}

// A double-click in a row opens that row (15103 with its position), also
// through a cell; on a row's button it is two clicks of the button, nothing
// more. A window that asks for double-clicks hears them from inside too.
TEST(ListView, DoubleClicksReachTheRowOrTheWindowThatAsksForThem) {
    TestApp();
    SHostWnd host;
    std::vector<int> rowsOpened;
    int paneOpened = 0;
    host.EventMap()
        .OnName(sevt::LvItemDblClick, QString("lv"),
                [&](EventArgs& e) { rowsOpened.push_back(e.newSel); })
        .OnName(sevt::DoubleClick, QString("win_pane"), [&](EventArgs&) { ++paneOpened; });
    // The pane to the right of the list asks for double-clicks with dblClick="1". Its inner child
    // does not, yet a double-click on that child is expected to reach the pane's handler.
    ASSERT_TRUE(host.CreateFromXml(
        QString("<SOUI width=\"400\" height=\"300\"><root>%1"
                "<window name=\"win_pane\" pos=\"300,0,-0,-0\" dblClick=\"1\">"
                "<window name=\"win_inner\" pos=\"10,10,-10,-10\"/></window></root></SOUI>")
            .arg(kCellList)
            .toUtf8()));
    auto* lv = host.FindChildByName2<SListView>(QString("lv"));
    CellAdapter adapter;
    adapter.count = 40;
    lv->SetAdapter(&adapter);
    host.show();
    QApplication::processEvents();

    // A double-click on a cell of row 3 selects that row and reports it as opened.
    EXPECT_TRUE(stest::DoubleClick(Cell(lv, 3, "txt_size")));
    EXPECT_EQ(lv->GetSel(), 3);
    // This double-click lands on row 6's panel itself rather than on a cell.
    EXPECT_TRUE(stest::DoubleClick(lv->GetItemPanel(6)));
    // (The adapter disables the buttons: a disabled one lets the row have it.)
    Cell(lv, 8, "btn_remove")->EnableWindow(true);
    // Row 8's button was enabled on the line above, so it takes both clicks itself and row 8 never
    // appears in rowsOpened.
    EXPECT_TRUE(stest::DoubleClick(Cell(lv, 8, "btn_remove")));
    EXPECT_EQ(rowsOpened, (std::vector<int>{3, 6}));
    EXPECT_EQ(paneOpened, 0);
    // win_inner lies inside win_pane, so this counts once for the pane and opens no row.
    EXPECT_TRUE(stest::DoubleClick(host.FindChildByName(QString("win_inner"))));
    EXPECT_EQ(paneOpened, 1);
    EXPECT_EQ(rowsOpened.size(), 2u);
    lv->SetAdapter(nullptr);
}

// In the grid, Left/Right step a tile and Up/Down a line of tiles.
TEST(TileView, RealClicksAndArrowKeysMoveTheSelection) {
    TestApp();
    SHostWnd host;
    // 100-px tiles with a 4-px margin in a 340-px-wide view; the test asserts the resulting three
    // columns before relying on them.
    ASSERT_TRUE(host.CreateFromXml(QByteArray(R"(<SOUI width="340" height="300"><root>
        <tileview name="tv" pos="0,0,-0,-0" marginSize="4">
          <template itemWidth="100" itemHeight="100">
            <window name="win_name" pos="0,0,-0,-0"><text name="txt_path" pos="0,0,-0,-0"/>
              <imgbtn name="btn_remove" pos="-12,0,@10,@10"/></window>
          </template></tileview></root></SOUI>)")));
    auto* tv = host.FindChildByName2<STileView>(QString("tv"));
    CountingAdapter adapter;
    adapter.count = 10;
    tv->SetAdapter(&adapter);
    host.show();
    QApplication::processEvents();
    ASSERT_EQ(tv->Columns(), 3);
    // Tile 4 is the middle of the second line, which holds tiles 3–5.
    EXPECT_TRUE(stest::Click(tv->GetItemPanel(4)->FindChildByName(QString("txt_path"))));
    EXPECT_EQ(tv->GetSel(), 4);
    // With three columns: Right moves 4 to 5, and Down moves 5 to 8. A second Down stays on 8
    // because tile 11 does not exist among 10. Left moves 8 to 7, Up moves 7 to 4, End goes to 9
    // and Home to 0.
    for (auto [key, tile] : std::vector<std::pair<Qt::Key, int>>{{Qt::Key_Right, 5},
                                                                 {Qt::Key_Down, 8},
                                                                 {Qt::Key_Down, 8},
                                                                 {Qt::Key_Left, 7},
                                                                 {Qt::Key_Up, 4},
                                                                 {Qt::Key_End, 9},
                                                                 {Qt::Key_Home, 0}}) {
        SCOPED_TRACE(key);
        stest::KeyClick(&host, key);
        EXPECT_EQ(tv->GetSel(), tile);
    }
    tv->SetAdapter(nullptr);
}

// A command from a row's button goes to the adapter's handler, not to the host's OnCommand rule
// for the same name. A command from a cell the adapter does not handle reaches the host as an
// OfPanel event with the inner event attached.
TEST(ListView, RowButtonsReachTheAdapterNotTheHostNameRules) {
    TestApp();
    SHostWnd host;
    int hostNameRule = 0, wrapped = 0;
    host.EventMap()
        .OnCommand(QString("btn_remove"), [&] { ++hostNameRule; })
        .On(sevt::OfPanel, [&](EventArgs& e) {
            // An ASSERT inside a void lambda only returns from the lambda on failure; gtest still
            // records the failure.
            ASSERT_NE(e.inner, nullptr);
            ++wrapped;
        });
    ASSERT_TRUE(host.CreateFromXml(
        QString("<SOUI width=\"300\" height=\"300\"><root>%1</root></SOUI>").arg(kList).toUtf8()));
    auto* lv = host.FindChildByName2<SListView>(QString("lv"));
    CountingAdapter adapter;
    adapter.count = 3;
    lv->SetAdapter(&adapter);
    // Row 2's button fires, and its handler reads the 2 that getView stored on it.
    lv->GetItemPanel(2)->FindChildByName(QString("btn_remove"))->FireCommand();
    EXPECT_EQ(adapter.removeClicks, std::vector<int>{2});
    EXPECT_EQ(hostNameRule, 0);
    // An event the adapter does not take arrives wrapped.
    lv->GetItemPanel(1)->FindChildByName(QString("txt_path"))->FireCommand();
    // txt_path has no handler of its own, so its command arrives at the host as exactly one
    // OfPanel event, and still not through the btn_remove rule.
    EXPECT_EQ(wrapped, 1);
    EXPECT_EQ(hostNameRule, 0);
    lv->SetAdapter(nullptr);
}

// While the list's parent is hidden, setting the adapter binds nothing. Showing the parent and
// processing events is expected to build all four rows.
TEST(ListView, NotificationWhileHiddenWaitsUntilShown) {
    auto host = MakeHost(
        QString(R"(<window name="page" pos="0,0,-0,-0" visible="0">%1</window>)").arg(kList), 300,
        300);
    auto* lv = host->FindChildByName2<SListView>(QString("lv"));
    CountingAdapter adapter;
    adapter.count = 4;
    lv->SetAdapter(&adapter);
    EXPECT_EQ(adapter.getViewCalls, 0);
    host->FindChildByName(QString("page"))->SetVisible(true);
    host->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(lv->VisibleRows().size(), 4u);
    lv->SetAdapter(nullptr);
}

TEST(TileView, GridPositions) {
    auto host = MakeHost(R"(<tileview name="tv" pos="0,0" size="400,300" marginSize="4">
        <template itemWidth="120" itemHeight="120"><text name="text_tv_thumb" pos="0,0"/></template></tileview>)",
                         400, 300);
    auto* tv = host->FindChildByName2<STileView>(QString("tv"));
    ASSERT_NE(tv, nullptr);
    // Local adapter with ten tiles that only builds each panel from the template once.
    struct GridAdapter : SAdapterBase {
        int getCount() override { return 10; }
        void getView(int, SWindow* item, const SXmlNode& t) override {
            if (item->Children().empty()) item->InitFromXml(t);
        }
    } adapter;
    tv->SetAdapter(&adapter);
    // The grid needs a scroll bar (4 rows of 124 > 300): 390 / 124 = 3 columns.
    EXPECT_EQ(tv->Columns(), 3);
    ASSERT_NE(tv->GetItemPanel(4), nullptr);
    // Tile 4 is column 1, row 1 of three columns. On each axis that is margin 4 plus one pitch of
    // 124 (120 + 4), so 128, with size 120×120.
    EXPECT_EQ(tv->GetItemPanel(4)->geometry(), QRect(4 + 1 * 124, 4 + 1 * 124, 120, 120));
    // Tile 9's top would be 4 + 3 × 124 = 376, past the 300-px height.
    EXPECT_EQ(tv->GetItemPanel(9), nullptr);  // fourth row is below the view
    tv->SetAdapter(nullptr);
}

TEST(ListView, SkinnedScrollBarStepsByLineAndPage) {
    TestApp();
    // A scrollbar skin: 9 square 10-px columns, 4 state rows.
    QImage strip(90, 40, QImage::Format_ARGB32);
    // A plain grey fill is enough because the test needs a decodable image of the stated size, not
    // any particular look.
    strip.fill(Qt::darkGray);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "PNG");
    // The image is registered in memory under the name that the skin's src attribute refers to.
    SResProvider::Instance().AddMemory("png:test_scrollbar", png);
    SUIDef::Instance().LoadFromXml(*SXmlNode::Parse(
        R"(<UIDEF><skin><scrollbar name="test_sb" src="png:test_scrollbar" margin="3"/></skin></UIDEF>)"));
    // Text replacement adds the skin name and a 14-px bar width to kList's listview tag.
    auto host =
        MakeHost(QString(kList).replace("<listview ", R"(<listview sbSkin="test_sb" sbWid="14" )"),
                 300, 300);
    auto* lv = host->FindChildByName2<SListView>(QString("lv"));
    CountingAdapter adapter;
    adapter.count = 100;
    lv->SetAdapter(&adapter);
    SScrollBar* bar = lv->ScrollBar();
    ASSERT_FALSE(bar->isHidden());
    // The bar sits along the right edge, 300 − 14 = 286.
    EXPECT_EQ(bar->geometry(), QRect(286, 0, 14, 300));
    EXPECT_EQ(lv->VisibleRows().front()->width(), 286);          // rows make room for the bar
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(7, 295));  // down arrow: one row
    // One row step is the 30-px row height.
    EXPECT_EQ(lv->GetScrollPos(), 30);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(7, 250));  // track below the thumb: one page
    // One page is the 300-px view height: 30 + 300 = 330.
    EXPECT_EQ(lv->GetScrollPos(), 330);
    // 330 / 30 = 11, so row 11 is the first visible row and starts exactly at the top.
    EXPECT_EQ(lv->VisibleRows().front()->GetItemIndex(), 11);
    lv->SetAdapter(nullptr);
}

// A drop on a control inside a row is expected to reach the drop target registered for the whole
// list.
TEST(ListView, FilesDroppedOnARowReachTheListsDropTarget) {
    auto host = MakeHost(kList, 300, 300);
    auto* lv = host->FindChildByName2<SListView>(QString("lv"));
    CountingAdapter adapter;
    adapter.count = 3;
    lv->SetAdapter(&adapter);
    struct Target : IDropTarget {
        std::vector<std::wstring> paths;
        void OnDropPaths(const std::vector<std::wstring>& p) override { paths = p; }
    };
    auto target = std::make_shared<Target>();
    ASSERT_TRUE(host->RegisterDragDrop(lv, target));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile("/tmp/a.png")});
    // The events below are sent straight to row 1's button.
    QWidget* label = lv->GetItemPanel(1)->FindChildByName(QString("btn_remove"));
    QDragEnterEvent enter(QPoint(2, 2), Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so the isAccepted check below shows that something accepted the enter event.
    enter.setAccepted(false);
    QCoreApplication::sendEvent(label, &enter);
    ASSERT_TRUE(enter.isAccepted());
    // The drop carries one local file URL, which the target is expected to receive as a
    // wide-string path.
    QDropEvent drop(QPointF(2, 2), Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &drop);
    EXPECT_EQ(target->paths, std::vector<std::wstring>{L"/tmp/a.png"});
    lv->SetAdapter(nullptr);
}
