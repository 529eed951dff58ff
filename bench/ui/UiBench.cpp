// Times the window layer: building and laying out the main window, and
// scrolling a 10,000-row list view. Prints one line per measurement.
// Run offscreen: QT_QPA_PLATFORM=offscreen kestrune-ui-bench

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>

#include "app/controls/RegisterControls.h"
#include "ui/SAdapterBase.h"
#include "ui/SApplication.h"
#include "ui/SHostWnd.h"
#include "ui/SListView.h"
#include "ui/SResProvider.h"
#include "ui/STabCtrl.h"

namespace {

// Own stand-in when the program's resources are not linked in.
const char* kFallbackMain = R"(<SOUI width="1020" height="670" resizable="1" margin="8,8,8,8">
 <root padding="10" colorBkgnd="#ffffff">
  <caption pos="0,0,-0,@46" colorBkgnd="#1e78d5">
   <text pos="14,0,@300,-0" text="title"/>
   <button pos="-124,9" size="26,26"/><button pos="-95,9" size="26,26"/><button pos="-66,9" size="26,26"/><button pos="-37,9" size="26,26"/>
  </caption>
  <window pos="0,[0,-0,@50" colorBkgnd="#F5F5F5">
   <button pos="20,9" size="100,32" text="a"/><button pos="[20,9" size="100,32" text="b"/><button pos="-140,9" size="120,32" text="c"/>
  </window>
  <tabctrl name="tab_main" pos="0,[0,-0,-41" curSel="1" tabHeight="0">
   <page/>
   <page>
    <listview name="lv_test1" pos="0,0,-334,-0">
     <template itemHeight="41" colorHover="#f3f8fe" colorSelected="#e3eefb">
      <window pos="0,0,-0,-1" layout="hbox">
       <text name="txt_path" size="0,-2" weight="6"/><text name="txt_dimensions" size="0,-2" weight="3"/>
       <text name="txt_size" size="0,-2" weight="3"/><text name="txt_zip" size="0,-2" weight="3"/>
       <window size="0,-2" weight="3"><button name="btn_out" pos="|-25,|0" size="20,20" offset="0,-0.5"/>
        <button name="btn_remove" pos="|5,|0" size="20,20" offset="0,-0.5"/></window>
      </window>
     </template>
    </listview>
   </page>
  </tabctrl>
  <window pos="0,-41,-0,-0" colorBkgnd="#eeeeee"/>
 </root></SOUI>)";

// Feeds the list view a fixed 10,000 rows with made-up text; the list hands it a row window and a
// position, and getView fills in that row's texts.
class RowsAdapter : public SAdapterBase {
public:
    int getCount() override { return 10000; }
    void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) override {
        // A row window with no children has not been built yet, so the template is applied only
        // then; later calls reuse the row's existing children and only rewrite their texts.
        if (item->Children().empty()) item->InitFromXml(xmlTemplate);
        // The position is zero-padded to five digits, so position 42 becomes "IMG_202400042.jpg".
        Set(item, "txt_path", QString("IMG_2024%1.jpg").arg(position, 5, 10, QChar('0')));
        Set(item, "txt_dimensions", "4032*3024");
        Set(item, "txt_size", "3.42 MB");
        Set(item, "txt_zip", "612.35 KB");
    }

private:
    // A template without one of these names is skipped quietly rather than failing, so the adapter
    // also works with layouts that lack some of the columns.
    static void Set(SWindow* item, const char* name, const QString& text) {
        if (SWindow* w = item->FindChildByName(QString(name))) w->SetWindowText(text);
    }
};

// Returns the mean milliseconds per call: the total nanoseconds divided by 1e6 and by runs, so 20
// runs taking 50,000,000 ns in all give 2.5 ms. Each call gets its run index.
double Time(int runs, const std::function<void(int)>& body) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i) body(i);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / runs;
}

// Uses the compiled-in layout when the resources have it, otherwise kFallbackMain; returns null
// when neither loads.
std::unique_ptr<SHostWnd> MakeMain(bool haveRes) {
    auto host = std::make_unique<SHostWnd>(QString("LAYOUT:XML_MAINWND"));
    const bool ok = haveRes ? host->Create() : host->CreateFromXml(kFallbackMain);
    return ok ? std::move(host) : nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    // Only fills in the platform when none is set, so a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new SApplication(argc, argv);  // lives until exit
    RegisterControls(*app);
    // This one check decides both whether the UI definitions are loaded and which layout MakeMain
    // builds.
    const bool haveRes = SResProvider::Instance().Exists("LAYOUT:XML_MAINWND");
    if (haveRes) app->LoadUIDef();
    std::printf("layout source: %s\n",
                haveRes ? "LAYOUT:XML_MAINWND (compiled-in resources)" : "built-in stand-in");

    // The returned window is dropped at once, so each of the 20 runs also includes tearing it
    // down.
    const double create = Time(20, [&](int) { MakeMain(haveRes); });
    std::printf("main window: build from XML and lay out     %8.2f ms\n", create);

    auto host = MakeMain(haveRes);
    if (!host) {
        std::fprintf(stderr, "main window layout did not load\n");
        return 1;
    }
    auto* tab = host->FindChildByName2<STabCtrl>(QString("tab_main"));
    // Page 1 is the page that holds lv_test1 in the built-in layout; when there is no tab_main,
    // the current page is left as it is.
    if (tab) tab->SetCurSel(1);
    host->show();
    const double relayout = Time(200, [&](int i) {
        // The size alternates on every run (1600x900 on even runs, 1020x670 on odd ones), so each
        // run is a real change of size.
        host->resize(i % 2 ? QSize(1020, 670) : QSize(1600, 900));
        QCoreApplication::processEvents();  // a shown window is resized through the platform
        host->UpdateLayout();
    });
    std::printf("main window: relayout on resize              %8.2f ms\n", relayout);
    const double render = Time(50, [&](int) { host->Capture(); });
    std::printf("main window: render to a picture             %8.2f ms\n", render);

    auto* list = host->FindChildByName2<SListView>(QString("lv_test1"));
    if (!list) {
        std::fprintf(stderr, "lv_test1 not found\n");
        return 1;
    }
    RowsAdapter adapter;
    // Measured once; the printed count shows how many row windows exist right after the attach.
    const double attach = Time(1, [&](int) { list->SetAdapter(&adapter); });
    std::printf("list: attach a 10,000-row adapter            %8.2f ms (%d rows built)\n", attach,
                list->CreatedRowCount());
    const int maxScroll = list->GetScrollRange().second;
    // One step per 41 px row, the built-in template's item height; a scroll range of 409,000 gives
    // 9,975 steps.
    const int steps = maxScroll / 41;
    const double rowStep = Time(steps, [&](int i) { list->SetScrollPos((i + 1) * 41); });
    std::printf("list: scroll by one row (%d steps)          %8.3f ms per step\n", steps, rowStep);
    const double smooth =
        Time(2000, [&](int i) { list->SetScrollPos(maxScroll / 2 + (i % 400) * 3); });
    std::printf("list: scroll by 3 px                         %8.3f ms per step\n", smooth);
    const int page = list->height();
    const double pageFrame = Time(200, [&](int i) {
        // The modulo wraps back to the top after the last page; max(1, …) keeps it from dividing
        // by zero when the list cannot scroll.
        list->SetScrollPos((i * page) % std::max(1, maxScroll));
        host->Capture();
    });
    std::printf("list: page down and render the window        %8.2f ms per frame\n", pageFrame);
    std::printf("list: row windows created in all             %8d\n", list->CreatedRowCount());
    // Detaches the adapter, a local that goes away with main, so the list no longer points at it.
    list->SetAdapter(nullptr);
    return 0;
}
