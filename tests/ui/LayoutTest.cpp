// Placement of controls by the anchor "pos"/"size" grammar and the linear
// layouts, checked against worked examples and the tricky cases.

#include <gtest/gtest.h>

#include <vector>

#include "UiTestApp.h"
#include "ui/SSkinColorRect.h"
#include "ui/SSkinPool.h"
#include "ui/SWindow.h"

namespace {

// Each case is a fragment of window XML that MakeHost builds inside a host. CheckCases then looks
// up the named children and compares their geometry with rectangles written as left, top, right,
// bottom. Ltrb turns those four edges into a QRect of width r−l and height b−t, so the right edge
// is exclusive and QRect::right() is r−1. The anchor cases exercise the pos/size grammar, and the
// linear cases exercise hbox and vbox. The remaining tests cover cycles, padding and margin,
// relayout after SetAttribute, skin lookup through the global pool, and ids assigned to names.
QRect Ltrb(int l, int t, int r, int b) { return QRect(QPoint(l, t), QSize(r - l, b - t)); }

// One named child of a case and the rectangle it must end up with.
struct Expect {
    const char* name;
    QRect rect;  // in the parent's coordinates
};

// One XML fragment with its expectations. what labels the failure output, and several expectations
// allow cases that compare two siblings.
struct LayoutCase {
    const char* what;
    const char* body;
    std::vector<Expect> expect;
};

// Parent content box 1020 × 640 at (0,0).
const std::vector<LayoutCase> kAnchorCases = {
    {"right-anchored left edge",
     R"(<window name="t" pos="-289,8" size="100,30"/>)",
     {{"t", Ltrb(731, 8, 831, 38)}}},
    {"blanks trimmed, wrap content",
     R"(<window name="t" pos="-267, 10"><window pos="0,0" size="60,20"/></window>)",
     {{"t", Ltrb(753, 10, 813, 30)}}},
    {"strip under previous sibling",
     R"(<window pos="0,60,-0,100"/><window name="t" pos="0,[0,-15,[40"/>)",
     {{"t", Ltrb(0, 100, 1005, 140)}}},
    {"strip as first child",
     R"(<window name="t" pos="0,[0,-15,[40"/>)",
     {{"t", Ltrb(0, 0, 1005, 40)}}},
    {"toolbar row",
     R"(<window pos="20,8,120,32"/><window name="t" pos="[10,{0,@80,@24"/>)",
     {{"t", Ltrb(130, 8, 210, 32)}}},
    {"label right-aligned to next control",
     R"(<window name="t" pos="]-90,]0,]-10,@20"/><window pos="200,50,300,74"/>)",
     {{"t", Ltrb(110, 50, 190, 70)}}},
    {"centred with offset",
     R"(<window name="t" pos="|0,|0,@200,@100" offset="-0.5,-0.5"/>)",
     {{"t", Ltrb(410, 270, 610, 370)}}},
    {"percentages", R"(<window name="t" pos="%50,10,%-10,@30"/>)", {{"t", Ltrb(510, 10, 918, 40)}}},
    {"bottom bar", R"(<window name="t" pos="10,-40,-10,-10"/>)", {{"t", Ltrb(10, 600, 1010, 630)}}},
    {"fill", R"(<window name="t" pos="0,0,-0,-0"/>)", {{"t", Ltrb(0, 0, 1020, 640)}}},
    {"match parent runs to the far edge",
     R"(<window name="t" pos="10,10" size="-2,30"/>)",
     {{"t", Ltrb(10, 10, 1020, 40)}}},
    {"no pos follows the previous sibling",
     R"(<window pos="20,8,120,32"/><window name="t"><window pos="0,0" size="50,16"/></window>)",
     {{"t", Ltrb(120, 8, 170, 24)}}},
    // Edge cases.
    {"bare -0 is the far edge, 0 the near one",
     R"(<window name="a" pos="-0,0" size="10,10"/><window name="b" pos="0,-0" size="10,10"/>)",
     {{"a", Ltrb(1020, 0, 1030, 10)}, {"b", Ltrb(0, 640, 10, 650)}}},
    {"] and } on the last child use the far edge",
     R"(<window name="t" pos="]-100,0,}0,@10"/>)",
     {{"t", Ltrb(920, 0, 1020, 10)}}},
    {"a merely invisible sibling keeps its slot",
     R"(<window pos="100,0,200,10" visible="0"/><window name="t" pos="[0,0,@10,@10"/>)",
     {{"t", Ltrb(200, 0, 210, 10)}}},
    {"an invisible display=0 sibling is skipped",
     R"(<window pos="20,0,40,10"/><window pos="100,0,200,10" visible="0" display="0"/><window name="t" pos="[0,0,@10,@10"/>)",
     {{"t", Ltrb(40, 0, 50, 10)}}},
    {"percent clamped and mirrored",
     R"(<window name="a" pos="%-150,0,@10,@10"/><window name="b" pos="%150,0,@10,@10"/>)",
     {{"a", Ltrb(0, 0, 10, 10)}, {"b", Ltrb(1020, 0, 1030, 10)}}},
    {"@-1 wraps content",
     R"(<window name="t" pos="5,5,@-1,@-1"><window pos="0,0" size="30,12"/></window>)",
     {{"t", Ltrb(5, 5, 35, 17)}}},
    {"@ in the first field rejects the whole pos",
     R"(<window name="t" pos="@10,5" size="10,10"/>)",
     {{"t", Ltrb(0, 0, 10, 10)}}},
    {"three fields are ignored",
     R"(<window name="t" pos="5,5,20" size="10,10"/>)",
     {{"t", Ltrb(0, 0, 10, 10)}}},
    {"a later 4-field pos overrides size",
     R"(<window name="t" size="50,50" pos="0,0,100,100"/>)",
     {{"t", Ltrb(0, 0, 100, 100)}}},
    {"a later size overrides a 4-field pos",
     R"(<window name="t" pos="0,0,100,100" size="50,50"/>)",
     {{"t", Ltrb(0, 0, 50, 50)}}},
    {"negative extent collapses",
     R"(<window name="t" pos="100,0,50,10"/>)",
     {{"t", Ltrb(100, 0, 100, 10)}}},
    {"a reference waits for the sibling's offset",
     R"(<window name="a" pos="|0,0,@100,@10" offset="-0.5,0"/><window name="t" pos="[0,0,@10,@10"/>)",
     {{"a", Ltrb(460, 0, 560, 10)}, {"t", Ltrb(560, 0, 570, 10)}}},
    {"size 0,0 keeps its place in the chain",
     R"(<window name="a" pos="10,10" size="0,0"/><window name="t" pos="[5,{0" size="10,10"/>)",
     {{"a", Ltrb(10, 10, 10, 10)}, {"t", Ltrb(15, 10, 25, 20)}}},
    {"sibling edge by id",
     R"(<window id="7" pos="100,100,200,150"/><window name="t" pos="sib.right@7:5,sib.top@7:0,@10,@10"/>)",
     {{"t", Ltrb(205, 100, 215, 110)}}},
};

// Worked examples, all with no interval. The first row has 1020−100−200=720 left for b, so b spans
// 100 to 820. With centre gravity, a 30-high child in a 40-high row starts at (40−30)/2=5.
// Splitting 100 by weights 1:2 gives a 33 (truncated), and b takes the remaining 67. A vbox child
// with extends 10,5,10,5 occupies a 45-high slot, so the next child starts at 40.
const std::vector<LayoutCase> kLinearCases = {
    {"hbox weights fill the rest",
     R"(<window layout="hbox" pos="0,0" size="1020,40"><window name="a" size="100,30"/><window name="b" size="0,30" weight="1"/><window name="c" size="200,30"/></window>)",
     {{"a", Ltrb(0, 0, 100, 30)}, {"b", Ltrb(100, 0, 820, 30)}, {"c", Ltrb(820, 0, 1020, 30)}}},
    {"hbox gravity centre",
     R"(<window layout="hbox" gravity="center" pos="0,0" size="1020,40"><window name="a" size="100,30"/><window name="b" size="0,30" weight="1"/></window>)",
     {{"a", Ltrb(0, 5, 100, 35)}, {"b", Ltrb(100, 5, 1020, 35)}}},
    {"hbox interval",
     R"(<window layout="hbox" interval="10" pos="0,0" size="1020,40"><window size="100,30"/><window name="b" size="0,30" weight="1"/><window size="200,30"/></window>)",
     {{"b", Ltrb(110, 0, 810, 30)}}},
    {"vbox extends make the slot",
     R"(<window layout="vbox" gravity="center" pos="0,0" size="1020,100"><window name="a" size="200,30" extend="10,5,10,5"/><window name="b" size="20,10"/></window>)",
     {{"a", Ltrb(410, 5, 610, 35)}, {"b", Ltrb(500, 40, 520, 50)}}},
    {"weight rounding: the last weighted child absorbs it",
     R"(<window layout="hbox" pos="0,0" size="100,10"><window name="a" size="0,10" weight="1"/><window name="b" size="0,10" weight="2"/></window>)",
     {{"a", Ltrb(0, 0, 33, 10)}, {"b", Ltrb(33, 0, 100, 10)}}},
    {"match parent in a linear layout loses the extends",
     R"(<window layout="vbox" pos="0,0" size="1020,640"><window name="a" size="-2,30" extend="10,0,10,0"/></window>)",
     {{"a", Ltrb(10, 0, 1010, 30)}}},
    {"layout_gravity overrides the container",
     R"(<window layout="vbox" pos="0,0" size="100,100"><window name="a" size="20,10" layout_gravity="right"/></window>)",
     {{"a", Ltrb(80, 0, 100, 10)}}},
};

// Each case gets a fresh host, so cases share no layout state. An ASSERT failure returns from this
// function, so no later case runs. A wrong rectangle only records a failure and checking
// continues.
void CheckCases(const std::vector<LayoutCase>& cases) {
    for (const LayoutCase& c : cases) {
        auto host = MakeHost(c.body);
        ASSERT_TRUE(host) << c.what;
        for (const Expect& e : c.expect) {
            SWindow* w = host->FindChildByName(QString(e.name));
            ASSERT_NE(w, nullptr) << c.what << " / " << e.name;
            EXPECT_EQ(w->geometry(), e.rect) << c.what << " / " << e.name;
        }
    }
}

}  // namespace

// Worked examples against the 1020 by 640 box. pos="-289,8" puts the left edge at 1020−289=731.
// "%50" is 510 and "%-10" is 1020−102=918. "|0" is the centre 510, and offset −0.5 of width 200
// moves it to 410. "-0" is the far edge and "0" the near one.
TEST(AnchorLayout, WorkedExamplesAndEdgeCases) { CheckCases(kAnchorCases); }

TEST(LinearLayout, WeightsGravityIntervalExtends) { CheckCases(kLinearCases); }

// t anchors to its next sibling and u to its previous one, so each waits on the other. The test
// expects both to end with empty rectangles.
TEST(AnchorLayout, CyclicReferencesGiveZeroSize) {
    auto host =
        MakeHost(R"(<window name="t" pos="]0,0,@10,@10"/><window name="u" pos="[0,0,@10,@10"/>)");
    ASSERT_TRUE(host);
    EXPECT_TRUE(host->FindChildByName(QString("t"))->geometry().isEmpty());
    EXPECT_TRUE(host->FindChildByName(QString("u"))->geometry().isEmpty());
}

// Margin 2 plus padding 10 insets the child by 12 on every side, so 200 by 100 leaves 12 to 188
// across and 12 to 88 down.
TEST(AnchorLayout, PaddingAndMarginShiftChildren) {
    auto host = MakeHost(
        R"(<window pos="0,0,-0,-0" margin="2" padding="10"><window name="t" pos="0,0,-0,-0"/></window>)",
        200, 100);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->FindChildByName(QString("t"))->geometry(), Ltrb(12, 12, 188, 88));
}

// Run-time attribute changes relayout at once.
TEST(SetAttribute, SizeZeroHidesAndPosMoves) {
    auto host = MakeHost(
        R"(<window name="a" pos="10,10" size="40,20"/><window name="b" pos="[0,{0" size="10,10"/>)");
    ASSERT_TRUE(host);
    SWindow* a = host->FindChildByName(QString("a"));
    SWindow* b = host->FindChildByName(QString("b"));
    // A 0,0 size empties a's rectangle, yet b, anchored by "[0,{0" to a's right and top, stays at
    // 10,10.
    EXPECT_TRUE(a->SetAttribute(QString("size"), QString("0,0")));
    EXPECT_TRUE(a->geometry().isEmpty());
    EXPECT_EQ(b->geometry(), Ltrb(10, 10, 20, 20));  // still chained to a's place
    EXPECT_TRUE(a->SetAttribute(std::wstring(L"pos"), std::wstring(L"-289,8")));
    EXPECT_TRUE(a->SetAttribute(QString("size"), QString("40,20")));
    // After the move, 1020−289 gives 731 and width 40 gives 771. b follows a's new right edge and
    // top.
    EXPECT_EQ(a->geometry(), Ltrb(731, 8, 771, 28));
    EXPECT_EQ(b->geometry(), Ltrb(771, 8, 781, 18));
}

// A rejected pos or size makes SetAttribute return false and leaves the previous geometry in
// place.
TEST(SetAttribute, RejectedValueChangesNothing) {
    auto host = MakeHost(R"(<window name="a" pos="10,10" size="40,20"/>)");
    SWindow* a = host->FindChildByName(QString("a"));
    EXPECT_FALSE(a->SetAttribute(QString("pos"), QString("@5,1")));
    EXPECT_FALSE(a->SetAttribute(QString("size"), QString("abc")));
    EXPECT_EQ(a->geometry(), Ltrb(10, 10, 50, 30));
}

// In a 300-wide row, whichever side has weight 1 takes all 250 pixels not used by the 50-wide
// button. Swapping the weights moves the button from 0 to 250.
TEST(SetAttribute, WeightSwapMovesTheButtonAcross) {
    auto host = MakeHost(
        R"(<window layout="hbox" pos="0,0" size="300,20"><window name="left" size="0,10" weight="0"/><window name="btn" size="50,10"/><window name="right" size="0,10" weight="1"/></window>)");
    SWindow* btn = host->FindChildByName(QString("btn"));
    EXPECT_EQ(btn->geometry().left(), 0);
    host->FindChildByName(QString("left"))->SetAttribute(QString("weight"), QString("1"));
    host->FindChildByName(QString("right"))->SetAttribute(QString("weight"), QString("0"));
    EXPECT_EQ(btn->geometry(), Ltrb(250, 0, 300, 10));
}

TEST(SetAttribute, SkinSwapsByName) {
    // Both skins go into the global pool before the host is built, so the skin attribute can find
    // them by name. An unknown name makes SetAttribute return false.
    TestApp();
    for (const char* name : {"skin_one", "skin_two"}) {
        auto skin = std::make_shared<SSkinColorRect>();
        skin->SetName(name);
        SSkinPool::Global().Add(skin);
    }
    auto host = MakeHost(R"(<window name="a" pos="0,0" size="10,10" skin="skin_one"/>)");
    SWindow* a = host->FindChildByName(QString("a"));
    ASSERT_TRUE(a->GetSkin());
    EXPECT_EQ(a->GetSkin()->GetName(), "skin_one");
    EXPECT_TRUE(a->SetAttribute(QString("skin"), QString("skin_two")));
    EXPECT_EQ(a->GetSkin()->GetName(), "skin_two");
    EXPECT_FALSE(a->SetAttribute(QString("skin"), QString("no_such_skin")));
}

TEST(SetAttribute, TextOfAWrappedControlResizesIt) {
    // A text control with only pos sizes to its content, so it is 0 wide while empty. The sibling
    // anchored to its right edge must move when the text grows.
    auto host = MakeHost(R"(<text name="t" pos="0,0"/><window name="n" pos="[0,0" size="5,5"/>)");
    SWindow* t = host->FindChildByName(QString("t"));
    EXPECT_EQ(t->geometry().width(), 0);
    t->SetWindowText(QString("some text"));
    EXPECT_GT(t->geometry().width(), 20);
    EXPECT_EQ(host->FindChildByName(QString("n"))->geometry().left(), t->geometry().right() + 1);
}

// The test expects a named child without an id to get an id of at least 65536 that FindChildByID
// resolves. An explicit id="IDOK" is expected to become 1, and unknown names and ids give nullptr.
TEST(NamedIds, NamesGetIdsAndExplicitIdsWin) {
    auto host = MakeHost(
        R"(<window name="first_named" pos="0,0" size="1,1"/><window name="ok_btn" id="IDOK" pos="0,0" size="1,1"/>)");
    SWindow* first = host->FindChildByName(QString("first_named"));
    EXPECT_GE(first->GetID(), 65536);
    EXPECT_EQ(host->FindChildByID(first->GetID()), first);
    EXPECT_EQ(host->FindChildByID(1), host->FindChildByName(QString("ok_btn")));
    EXPECT_EQ(host->FindChildByName(QString("missing")), nullptr);
    EXPECT_EQ(host->FindChildByID(424242), nullptr);
}
