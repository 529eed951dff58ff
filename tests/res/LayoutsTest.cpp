// Every shipped layout loads with the framework and holds each control the
// program's code looks up, by name and with the type the code casts it to;
// the list templates hold the row controls the adapters fill.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tests/res/ResTestSupport.h"
#include "ui/SAdapterBase.h"
#include "ui/SButton.h"
#include "ui/SCheckBox.h"
#include "ui/SComboBox.h"
#include "ui/SEdit.h"
#include "ui/SHostWnd.h"
#include "ui/SImageWnd.h"
#include "ui/SListView.h"
#include "ui/SProgress.h"
#include "ui/SSliderBar.h"
#include "ui/SStatic.h"
#include "ui/STabCtrl.h"
#include "ui/STileView.h"

#ifdef KESTRUNE_HAVE_CONTROLS
#include "app/controls/SCompareView.h"
#include "net/web/SWkeWebkit.h"
using WebView = SWkeWebkit;  // registered with the program's controls
using CompareView = SCompareView;
#else
using WebView = SWindow;
using CompareView = SWindow;
#endif

namespace {

using TypeCheck = std::function<bool(SWindow*)>;
// Returns a type test for the control tables. The lambda reports whether a found control's dynamic
// type is T or derives from T, so a control made as a subclass of the expected type still passes.
template <class T>
TypeCheck Is() {
    return [](SWindow* w) { return dynamic_cast<T*>(w) != nullptr; };
}

// One expected control: the name looked up under the root, the type test, and the type's spelling
// used only in failure messages.
struct Control {
    const char* name;
    TypeCheck isExpectedType;
    const char* typeName;
};

// Builds a Control from a name and a type, turning the type both into its Is<T> check and into its
// printed name. For example, CONTROL("btn_ok", SButton) tests dynamic_cast<SButton*> and reports
// "SButton" on failure.
#define CONTROL(name, T) \
    Control { name, Is<T>(), #T }

// Creates the host window from a layout resource and returns null when Create fails, so callers
// can ASSERT on the pointer before touching the tree.
std::unique_ptr<SHostWnd> Load(const QString& layout) {
    auto host = std::make_unique<SHostWnd>(layout);
    if (!host->Create()) return nullptr;
    return host;
}

// Checks every expected control under root with EXPECT rather than ASSERT. All missing or wrongly
// typed controls of one layout are therefore reported in one run, not only the first.
void ExpectControls(SWindow* root, const QString& layout, const std::vector<Control>& controls) {
    for (const Control& control : controls) {
        SWindow* found = root->FindChildByName(QString::fromUtf8(control.name));
        EXPECT_TRUE(found) << qPrintable(layout) << ": no control " << control.name;
        // The type test runs only for found controls: on null the dynamic_cast would just add a
        // second, misleading failure for a control already reported as missing.
        if (found) {
            EXPECT_TRUE(control.isExpectedType(found))
                << qPrintable(layout) << ": " << control.name << " is not " << control.typeName;
        }
    }
}

// The application, with the program's controls and UI definitions, must exist before any SHostWnd
// is built; the suite set-up creates it once through the shared helper.
class Layouts : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(restest::StartApplication()); }
};

// A layout that fails to load ends the test at its ASSERT, and the later rows of the table go
// unchecked until it loads again.
TEST_F(Layouts, DialogsHoldTheControlsTheirCodeUses) {
    // Each row pairs a layout resource with the controls its code looks up. WebView and
    // CompareView are plain SWindow in builds without the program's controls, so those rows then
    // only check that the names exist.
    const std::vector<std::pair<QString, std::vector<Control>>> table{
        {"LAYOUT:XML_TIP",
         {CONTROL("title_name", SStatic), CONTROL("txt_tip", SStatic),
          CONTROL("txt_describe", SStatic), CONTROL("txt_content", SStatic),
          CONTROL("win_txt", SWindow), CONTROL("win_padding", SWindow),
          CONTROL("img_tip", SImageWnd), CONTROL("btn_ok", SButton), CONTROL("btn_no", SButton),
          CONTROL("btn_close", SButton), CONTROL("win_borderLeft", SWindow),
          CONTROL("win_borderRight", SWindow)}},
        {"LAYOUT:XML_PROGRESS",
         {CONTROL("txt_title", SStatic), CONTROL("txt_pos", SStatic), CONTROL("txt_all", SStatic),
          CONTROL("txt_progress", SStatic), CONTROL("sliderbar_progress", SProgress),
          CONTROL("win_single", SWindow), CONTROL("win_batch", SWindow), CONTROL("btn_no", SButton),
          CONTROL("btn_close", SButton)}},
        {"LAYOUT:XML_OUTPUT",
         {CONTROL("flush_str1", SStatic), CONTROL("flush_str2", SStatic),
          CONTROL("btn_dir_ok", SButton), CONTROL("btn_dir_cancel", SButton),
          CONTROL("btn_close", SButton), CONTROL("img_skin", SImageWnd)}},
        {"LAYOUT:XML_LOADING",
         {CONTROL("text_describe", SStatic), CONTROL("text_loading", SStatic),
          CONTROL("btn_close", SButton)}},
        {"LAYOUT:XML_ABOUT",
         {CONTROL("ui_weburl", SWindow), CONTROL("ui_weburlkf", SWindow),
          CONTROL("lbl_weburl", SWindow), CONTROL("lbl_weburlkf", SWindow),
          CONTROL("btn_dir_ok", SButton), CONTROL("btn_close", SButton)}},
        {"LAYOUT:XML_WKEDLG",
         {CONTROL("title_name", SStatic), CONTROL("btn_close", SButton),
          CONTROL("wke_test", WebView), CONTROL("txt_notice", SStatic)}},
        {"LAYOUT:XML_COMPARE",
         {CONTROL("view_left", CompareView), CONTROL("view_right", CompareView),
          CONTROL("txt_leftTitle", SStatic), CONTROL("txt_rightTitle", SStatic),
          CONTROL("txt_leftSize", SStatic), CONTROL("txt_rightSize", SStatic),
          CONTROL("txt_compareBusy", SStatic), CONTROL("txt_compareFailed", SStatic),
          CONTROL("txt_ssim", SStatic), CONTROL("txt_compareName", SStatic),
          CONTROL("btn_flip", SButton), CONTROL("btn_zoomFit", SButton),
          CONTROL("btn_zoom100", SButton), CONTROL("btn_zoom200", SButton),
          CONTROL("btn_close", SButton)}},
        {"LAYOUT:XML_USERINFO",
         {CONTROL("wke_head", WebView), CONTROL("img_head", SImageWnd),
          CONTROL("nickname_txt", SStatic), CONTROL("id_txt", SStatic),
          CONTROL("btn_close", SButton), CONTROL("btn_cancel", SButton)}},
    };
    // Each layout gets its own host, which is destroyed at the end of its iteration before the
    // next layout is loaded.
    for (const auto& [layout, controls] : table) {
        auto host = Load(layout);
        ASSERT_TRUE(host) << qPrintable(layout);
        ExpectControls(host->GetRoot(), layout, controls);
    }
}

// The operation page and the settings page come in through includes, so their controls are looked
// up from the same root as the main window's own controls.
TEST_F(Layouts, MainWindowHoldsEveryControlOfBothPages) {
    auto host = Load("LAYOUT:XML_MAINWND");
    ASSERT_TRUE(host);
    ExpectControls(
        host->GetRoot(), "XML_MAINWND",
        {CONTROL("btn_close", SButton), CONTROL("btn_max", SButton),
         CONTROL("btn_restore", SButton), CONTROL("btn_min", SButton), CONTROL("btn_menu", SButton),
         CONTROL("btn_sign", SButton), CONTROL("text_sign", SStatic), CONTROL("img_head", SWindow),
         CONTROL("btn_addFile", SButton), CONTROL("btn_addFolder", SButton),
         CONTROL("btn_empty", SButton), CONTROL("btn_start", SButton),
         CONTROL("tab_main", STabCtrl), CONTROL("imgcanvas_add", SButton),
         CONTROL("img_web", SWindow), CONTROL("btn_server", SWindow), CONTROL("ui_ad", WebView),
         CONTROL("btn_update", SButton), CONTROL("bkgnd_hm", SWindow),
         // the operation page and its settings page, included from their own layouts
         CONTROL("text_filenum1", SStatic), CONTROL("btn_listStyleChange", SButton),
         CONTROL("tab_listStyle", STabCtrl), CONTROL("tv_thumb", STileView),
         CONTROL("header_lv", SWindow), CONTROL("txt_titleZip", SWindow),
         CONTROL("line_titleZip", SWindow), CONTROL("lv_test1", SListView),
         CONTROL("com1_preview", SComboBox), CONTROL("bg1_preview", SWindow),
         CONTROL("win_preview", SWindow), CONTROL("img_preview", SImageWnd),
         CONTROL("tab_operation", STabCtrl), CONTROL("sb_quarlity", SSliderBar),
         CONTROL("text_quarlity", SStatic), CONTROL("edit_output1", SEdit),
         CONTROL("btn_selectOutpath", SButton), CONTROL("btn_openOutpath", SButton),
         CONTROL("chk_neverLarger", SCheckBox), CONTROL("chk_keepStructure", SCheckBox),
         CONTROL("chk_stripLocation", SCheckBox)});
    // The avatar is the program's own image control, an image control underneath.
    if (restest::HaveCustomControls()) {
        // With the custom controls registered, img_head must also be reachable as SImageWnd
        // through FindChildByName2. The table above only asks for SWindow, which holds in both
        // builds.
        EXPECT_TRUE(host->FindChildByName2<SImageWnd>("img_head"));
    }
    // The drop targets of the empty first page.
    for (int id = 2001; id <= 2004; ++id) EXPECT_TRUE(host->FindChildByID(id)) << id;
}

// Pins the state the loaded layout alone gives, before any code runs: window size, selected tabs,
// slider range and value, combo items, and which controls start disabled, hidden or without area.
TEST_F(Layouts, MainWindowStartsInTheStateTheCodeExpects) {
    auto host = Load("LAYOUT:XML_MAINWND");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->size(), QSize(1020, 670));
    EXPECT_EQ(host->FindChildByName2<STabCtrl>("tab_main")->GetCurSel(), 0);
    EXPECT_EQ(host->FindChildByName2<STabCtrl>("tab_listStyle")->GetCurSel(), 1);
    auto* slider = host->FindChildByName2<SSliderBar>("sb_quarlity");
    EXPECT_EQ(slider->GetMin(), 0);
    EXPECT_EQ(slider->GetMax(), 100);
    // The value 5 in the range 0..100 comes from the layout itself, because nothing but the layout
    // is loaded here.
    EXPECT_EQ(slider->GetValue(), 5);
    auto* combo = host->FindChildByName2<SComboBox>("com1_preview");
    EXPECT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(host->FindChildByName("edit_output1")->IsDisabled());
    EXPECT_FALSE(host->FindChildByName("btn_restore")->IsVisible());
    EXPECT_FALSE(host->FindChildByName("img_head")->IsVisible());
    // An empty window rectangle means bkgnd_hm takes no space at start.
    EXPECT_TRUE(host->FindChildByName("bkgnd_hm")->GetWindowRect().isEmpty());
}

// Page 1 of tab_main is selected and the layout redone, so the operation and settings areas are
// measured at their laid-out sizes rather than as loaded.
TEST_F(Layouts, MainWindowAreasHaveTheirSizes) {
    auto host = Load("LAYOUT:XML_MAINWND");
    ASSERT_TRUE(host);
    host->FindChildByName2<STabCtrl>("tab_main")->SetCurSel(1);
    host->UpdateLayout();
    // A height of 0 in a row means only the width is checked for that control.
    const std::vector<std::pair<const char*, QSize>> table{
        {"title_bar", {1000, 46}},     {"win_operationBar", {1000, 50}},
        {"win_bottomBar", {1000, 41}}, {"win_rightColumn", {333, 0}},
        {"bg1_preview", {334, 184}},   {"com1_preview", {88, 26}},
        {"sb_quarlity", {200, 0}},     {"edit_output1", {180, 28}},
        {"imgcanvas_add", {70, 66}},   {"win_previewBlock", {333, 220}}};
    // The ASSERT stops at the first missing name, so later rows go unchecked until that control
    // exists again.
    for (const auto& [name, size] : table) {
        SWindow* control = host->FindChildByName(name);
        ASSERT_TRUE(control) << name;
        const QRect rect = control->GetWindowRect();
        EXPECT_EQ(rect.width(), size.width()) << name;
        if (size.height()) {
            EXPECT_EQ(rect.height(), size.height()) << name;
        }
    }
    // The right column ends at the window's right edge, inside the shadow band.
    EXPECT_EQ(host->FindChildByName("win_rightColumn")->mapTo(host.get(), QPoint(333, 0)).x(),
              1010);
}

// At the window's smallest size every control of the settings panel is still
// whole and above the bottom bar: none is clipped away from the user.
TEST_F(Layouts, SettingsPanelFitsTheSmallestWindow) {
    auto host = Load("LAYOUT:XML_MAINWND");
    ASSERT_TRUE(host);
    host->FindChildByName2<STabCtrl>("tab_main")->SetCurSel(1);
    // The move to 860x560 comes before UpdateLayout, so the controls are measured at that size
    // rather than at the loaded 1020x670.
    host->MoveWindow(0, 0, 860, 560);
    host->UpdateLayout();
    // Maps a control's top-left corner into window coordinates and pairs it with the control's
    // size, so rectangles under different parents can be compared. A missing name gives an empty
    // QRect, which the ASSERT below catches.
    auto onWindow = [&host](const char* name) {
        SWindow* control = host->FindChildByName(name);
        return control ? QRect(control->mapTo(host.get(), QPoint(0, 0)), control->size()) : QRect();
    };
    // If win_zipSettings or win_bottomBar is missing, panel is empty and bottomBarTop is 0, so
    // every control then fails the checks instead of passing.
    const QRect panel = onWindow("win_zipSettings");
    const int bottomBarTop = onWindow("win_bottomBar").top();
    for (const char* name : {"sb_quarlity", "edit_output1", "btn_openOutpath", "chk_neverLarger",
                             "chk_keepStructure", "chk_stripLocation"}) {
        const QRect rect = onWindow(name);
        ASSERT_FALSE(rect.isEmpty()) << name;
        EXPECT_TRUE(panel.contains(rect)) << name;
        // QRect::bottom() is top + height - 1, so a control whose last row lies just above the bar
        // passes, and one that overlaps the bar by a single row fails.
        EXPECT_LT(rect.bottom(), bottomBarTop) << name;
    }
}

// Builds rows from a view's template the way the program's adapters do and
// records which named controls a row holds.
class TemplateProbe : public SAdapterBase {
public:
    // Takes the expected row controls by value and keeps them for every getView call.
    explicit TemplateProbe(std::vector<Control> controls) : m_controls(std::move(controls)) {}
    // A single row is enough: each item the view builds is checked against the template.
    int getCount() override { return 1; }
    void getView(int, SWindow* item, const SXmlNode& xmlTemplate) override {
        // Only an item without children is filled from the template, so an item handed back a
        // second time is not filled again with duplicate controls.
        if (item->Children().empty()) item->InitFromXml(xmlTemplate);
        // Failures say "template" because the probe does not know which view it serves.
        ExpectControls(item, "template", m_controls);
        // m_built counts the calls to getView. The test requires it to be above zero, which proves
        // that the checks ran at all.
        ++m_built;
    }
    int Built() const { return m_built; }

private:
    std::vector<Control> m_controls;
    int m_built = 0;
};

// Attaches a probe to each view, switches tab_listStyle to that view's page and lays the window
// out, so the view builds rows through the probe. The list view is on page 1 and the tile view on
// page 0.
TEST_F(Layouts, ListAndTileTemplatesHoldTheRowControls) {
    auto host = Load("LAYOUT:XML_MAINWND");
    ASSERT_TRUE(host);
    // The operation page holding both views is on page 1 of tab_main, so it is selected before any
    // view is shown.
    host->FindChildByName2<STabCtrl>("tab_main")->SetCurSel(1);
    TemplateProbe listRows({CONTROL("txt_path", SStatic), CONTROL("txt_dimensions", SStatic),
                            CONTROL("txt_size", SStatic), CONTROL("txt_zip", SWindow),
                            CONTROL("line_zip", SWindow), CONTROL("btn_remove", SButton),
                            CONTROL("btn_out", SButton)});
    // The adapter is set before the page switch, so the switch and the layout that follows build
    // rows through the probe.
    host->FindChildByName2<SListView>("lv_test1")->SetAdapter(&listRows);
    host->FindChildByName2<STabCtrl>("tab_listStyle")->SetCurSel(1);
    // The host is shown before UpdateLayout, and Built() afterwards proves that rows were actually
    // made.
    host->show();
    host->UpdateLayout();
    EXPECT_GT(listRows.Built(), 0);

    TemplateProbe tiles({CONTROL("win_name", SWindow), CONTROL("win_tv_thumb", SWindow),
                         CONTROL("img_tv_thumb", SImageWnd), CONTROL("text_tv_thumb", SStatic),
                         CONTROL("btn_thumb_close", SButton), CONTROL("btn_thumb_out", SButton)});
    // The tile probe is attached while the list page is showing, then page 0 is selected and laid
    // out so the tiles build their rows.
    host->FindChildByName2<STileView>("tv_thumb")->SetAdapter(&tiles);
    host->FindChildByName2<STabCtrl>("tab_listStyle")->SetCurSel(0);
    host->UpdateLayout();
    EXPECT_GT(tiles.Built(), 0);
    // The adapters are detached because the probes are declared after host and are therefore
    // destroyed before it. Without this, the views would hold pointers to dead probes while the
    // host is torn down.
    host->FindChildByName2<SListView>("lv_test1")->SetAdapter(nullptr);
    host->FindChildByName2<STileView>("tv_thumb")->SetAdapter(nullptr);
}

}  // namespace
