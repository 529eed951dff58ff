/*
 * Builds the named scenes, each of which returns one picture when main calls its render. Plain
 * windows are opened from a layout with Open and pictured by Shoot. Shoot shows the window, lays
 * it out, runs pending events and paints the capture over the desktop colour. Modal dialogs go
 * through ShootModal, which takes the picture from inside the dialog's own loop through a test
 * responder and then ends that loop. OperationPage attaches the sample adapters to the main window
 * and sets its controls, then optionally adds the loading overlay or an open drop-down on top.
 * Find aborts on any unknown control name, so a renamed control stops the run instead of producing
 * a wrong picture.
 */
#include "tools/gallery/CGalleryScenes.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <memory>

#include "base/Tr.h"
#include "batch/ui/SDlgAbout.h"
#include "batch/ui/SDlgLoading.h"
#include "batch/ui/SDlgOutPut.h"
#include "batch/ui/SDlgProgress.h"
#include "batch/ui/SDlgTip.h"
#include "net/web/SDlgWke.h"
#include "tools/gallery/CGallerySamples.h"
#include "ui/SComboBox.h"
#include "ui/SCompositor.h"
#include "ui/SHostDialog.h"
#include "ui/SHostWnd.h"
#include "ui/SImageWnd.h"
#include "ui/SListView.h"
#include "ui/SProgress.h"
#include "ui/STabCtrl.h"
#include "ui/STestHooks.h"
#include "ui/STileView.h"

namespace {

const QColor kDesktop(0xdf, 0xe3, 0xe8);

// Three event passes let events posted by show and the layout pass, such as repaints, run before
// the capture.
void Settle(SHostWnd& host) {
    host.show();
    host.UpdateLayout();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// The window as a user would see it over a plain desktop.
QImage Shoot(SHostWnd& host) {
    Settle(host);
    const QImage window = host.Capture();
    // RGB32 has no alpha channel, so translucent parts of the window, like a shadow band, end up
    // blended with the desktop colour.
    QImage picture(window.size(), QImage::Format_RGB32);
    picture.fill(kDesktop);
    QPainter painter(&picture);
    painter.drawImage(0, 0, window);
    return picture;
}

SWindow* Find(SHostWnd& host, const char* name) {
    SWindow* control = host.FindChildByName(QString::fromUtf8(name));
    // qFatal ends the process, so callers dereference the result without checking it.
    if (!control) qFatal("gallery: no control %s", name);
    return control;
}

void SetText(SHostWnd& host, const char* name, const QString& text) {
    Find(host, name)->SetWindowText(text);
}

std::unique_ptr<SHostWnd> Open(const char* layout) {
    auto host = std::make_unique<SHostWnd>(QString::fromUtf8(layout));
    if (!host->Create()) qFatal("gallery: cannot create %s", layout);
    return host;
}

// A modal dialog as it looks once shown: the picture is taken from inside its
// loop, the way a person would see it, then the dialog is closed.
QImage ShootModal(SHostDialog& dialog) {
    QImage picture;
    // The responder captures picture by reference and runs once the dialog is shown. EndDialog
    // with IdClose leaves the loop so that DoModal returns.
    stest::SetModalResponder([&picture](SHostDialog& shown) {
        picture = Shoot(shown);
        shown.EndDialog(swm::IdClose);
    });
    dialog.DoModal();
    // Cleared so the next modal dialog is not answered by this lambda, which refers to a local
    // that no longer exists.
    stest::SetModalResponder(nullptr);
    return picture;
}

QImage Tip(const QString& tip, const QString& describe, const QString& content,
           const QString& cancelText) {
    // The program's texts, in the window's language.
    const auto shown = [](const QString& text) { return TrTextOf("window", text.toStdWString()); };
    // The title and OK texts are fixed. The fifth argument stays empty in every scene.
    SDlgTip dialog(TrText("window", "提示"), shown(tip), shown(describe), shown(content), {},
                   TrText("window", "确定"), shown(cancelText));
    return ShootModal(dialog);
}

QImage Progress(bool batch) {
    SDlgProgress dialog([] { return true; });
    dialog.SetBatch(batch ? 1 : 0);
    // Seven matches the number of sample rows, and the batch picture below shows position 3 of 7.
    dialog.SetTotal(7);
    dialog.SetAnimationInterval(std::chrono::minutes(10));  // hold the first step
    QImage picture;
    // The responder uses the outer dialog directly and ignores its argument. Batch mode sets a
    // position, while single mode sends one animation step message carrying 42.
    stest::SetModalResponder([&](SHostDialog&) {
        if (batch)
            dialog.SetPos(3, 7);
        else
            dialog.SendMessage(SDlgProgress::kAnimationStep, 42);
        picture = Shoot(dialog);
        // Ends the modal loop so that DoModal below returns.
        dialog.Close();
    });
    dialog.DoModal();
    stest::SetModalResponder(nullptr);
    return picture;
}

QImage Output(const QString& title, const QString& detail, bool batch, bool success,
              const QString& total = {}) {
    // Only the title is translated here. Callers build the detail already translated with TrText
    // and TrArg.
    SDlgOutPut dialog(TrTextOf("window", title.toStdWString()), detail.toStdWString(), batch,
                      success);
    // The failure scene passes no total, so an empty string is set.
    dialog.SetTotal(total.toStdWString());
    return ShootModal(dialog);
}

// The overlay as the main window shows it (over nothing when main is null).
std::unique_ptr<SDlgLoading> Loading(int mode, SHostWnd* main = nullptr) {
    auto overlay = std::make_unique<SDlgLoading>();
    if (!overlay->Create(main)) qFatal("gallery: cannot create the loading overlay");
    // The mode is one of the SDlgLoading constants, for example kClearing or kStopping.
    overlay->ShowLoading(mode);
    return overlay;
}

// The operation page with the sample files, in the list or the tile style.
// Draws the open drop-down list of `combo` onto a picture of its host.
void DrawDropDown(QImage& picture, SHostWnd& host, SComboBox* combo) {
    // The popup is opened and given one event pass to appear. Each visible popup window other than
    // the host is then painted at its offset from the host; for example, a popup at (140, 260)
    // over a host at (100, 100) is drawn at (40, 160).
    combo->DropDown();
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == &host || !top->isVisible() || !(top->windowFlags() & Qt::Popup)) continue;
        QPainter painter(&picture);
        painter.drawImage(top->geometry().topLeft() - host.geometry().topLeft(),
                          top->grab().toImage());
    }
    // Closed again so the popup does not stay open after the picture is taken.
    combo->CloseUp();
}

// options: the output options of the settings panel all on, and one row
// whose result keeps its source.
QImage OperationPage(bool tiles, int loadingMode = 0, QSize size = QSize(), bool dropDown = false,
                     bool options = false) {
    // Both adapters are locals whose addresses are handed to the views. They are detached at the
    // end, before they go out of scope.
    CGalleryFileAdapter files;
    // Row 2 then shows the kept-source text instead of its estimate.
    if (options) files.keptSourceRow = 2;
    CGalleryThumbAdapter thumbs(3);
    auto host = Open("LAYOUT:XML_MAINWND");
    // The default QSize() is invalid, so the layout's own size is kept. A valid size also moves
    // the window to (0, 0).
    if (size.isValid()) host->MoveWindow(0, 0, size.width(), size.height());
    auto* list = dynamic_cast<SListView*>(Find(*host, "lv_test1"));
    auto* grid = dynamic_cast<STileView*>(Find(*host, "tv_thumb"));
    list->SetAdapter(&files);
    grid->SetAdapter(&thumbs);
    dynamic_cast<STabCtrl*>(Find(*host, "tab_main"))->SetCurSel(1);
    // %1 receives the row count, 7 with the shown samples.
    SetText(*host, "text_filenum1",
            QCoreApplication::translate("window", "源图片文件（%1个）")
                .arg(GallerySampleRows().size()));
    Find(*host, "header_lv")->SetVisible(true);
    if (tiles) {
        // Tab 0 of the list-style control is the tile style. The toggle button's skin is swapped
        // to match it.
        dynamic_cast<STabCtrl*>(Find(*host, "tab_listStyle"))->SetCurSel(0);
        Find(*host, "btn_listStyleChange")->SetAttribute("skin", "_skin.btn.list");
    }
    // Rows exist once the page has been laid out; select after that.
    Settle(*host);
    // Row 1 is selected in both views, matching the preview below, which paints the same row at
    // 327 x 184 (1920*1080 fitted into 334 x 184).
    list->SetSel(1);
    grid->SetSel(1);
    const auto& row = GallerySampleRows().at(1);
    Find(*host, "bg1_preview")->SetAttribute("skin", "_skin.black_bg");
    dynamic_cast<SImageWnd*>(Find(*host, "img_preview"))
        ->SetImage(std::make_shared<IBitmap>(GallerySamplePhoto(1, row.width, row.height)), 0);
    SetText(*host, "edit_output1", GallerySample("/home/lin/下载", "/home/lin/Downloads"));
    Find(*host, "edit_output1")
        ->SetToolTipText(GallerySample("/home/lin/下载", "/home/lin/Downloads"));
    dynamic_cast<SProgress*>(Find(*host, "sb_quarlity"))->SetValue(5);
    // All three checkboxes follow options, so the default scenes show them all off.
    for (const char* box : {"chk_neverLarger", "chk_keepStructure", "chk_stripLocation"})
        Find(*host, box)->SetCheck(options);
    QImage picture;
    // Mode 0 means no loading overlay.
    if (loadingMode == 0) {
        picture = Shoot(*host);
        if (dropDown)
            DrawDropDown(picture, *host, dynamic_cast<SComboBox*>(Find(*host, "com1_preview")));
    } else {
        // The overlay is created over the host but captured on its own, then centred by hand. For
        // example, a 400-wide dialog on a 1300-wide picture lands at x = 450.
        auto overlay = Loading(loadingMode, host.get());
        picture = Shoot(*host);
        const QImage dialog = overlay->Capture();
        QPainter painter(&picture);
        painter.drawImage((picture.width() - dialog.width()) / 2,
                          (picture.height() - dialog.height()) / 2, dialog);
    }
    // Detached before the adapters are destroyed at the end of this function.
    list->SetAdapter(nullptr);
    grid->SetAdapter(nullptr);
    return picture;
}

QImage SignedIn() {
    auto host = Open("LAYOUT:XML_MAINWND");
    SWindow* sign = Find(*host, "btn_sign");
    // Moves the button and swaps its skin, together with the label position below, to the
    // signed-in look.
    sign->SetAttribute("pos", "-269,8");
    sign->SetAttribute("skin", "_skin.btn.phone_normal");
    Find(*host, "text_sign")->SetAttribute("pos", "25,0");
    SetText(*host, "text_sign", GallerySample("林小满", "Lin"));
    return Shoot(*host);
}

QImage About() {
    // Sample addresses, as an installed settings file would give them.
    qputenv("KESTRUNE_SETTING_WEB_WEBSITE", "https://www.kestrune.example");
    qputenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "https://www.kestrune.example/chat");
    SDlgAbout dialog(nullptr);
    const QImage picture = ShootModal(dialog);
    qunsetenv("KESTRUNE_SETTING_WEB_WEBSITE");
    qunsetenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE");
    return picture;
}

// Nothing configured: neither link is offered.
QImage AboutWithoutLinks() {
    // Set to empty values, unlike the unset state the other scenes run with.
    qputenv("KESTRUNE_SETTING_WEB_WEBSITE", "");
    qputenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE", "");
    SDlgAbout dialog(nullptr);
    const QImage picture = ShootModal(dialog);
    qunsetenv("KESTRUNE_SETTING_WEB_WEBSITE");
    qunsetenv("KESTRUNE_SETTING_WEB_CUSTOMERSERVICE");
    return picture;
}

// The sign-in dialog with no page to show: its notice in the page's place.
QImage WebDialogWithoutPage() {
    // An empty address, so there is no page to load.
    SDlgWke dialog(L"");
    dialog.setSizeMode(1);
    return ShootModal(dialog);
}

QImage UserInfo() {
    auto host = Open("LAYOUT:XML_USERINFO");
    Find(*host, "img_head")->SetAttribute("skin", "_skin.icon_phone");
    SetText(*host, "nickname_txt",
            QString::fromStdWString(TrText("window", "昵称：")) + GallerySample("林小满", "Lin"));
    // The literal is used as is, with no translation.
    SetText(*host, "id_txt", "ID：10086523");
    return Shoot(*host);
}

}  // namespace

// Each name becomes a file name in main, in this order. A window exists only while its render call
// runs.
std::vector<CGalleryScene> GalleryScenes() {
    return {
        {"main_empty",
         [] {
             auto host = Open("LAYOUT:XML_MAINWND");
             return Shoot(*host);
         }},
        {"main_signed_in", SignedIn},
        {"main_list", [] { return OperationPage(false); }},
        {"main_tiles", [] { return OperationPage(true); }},
        {"main_clearing", [] { return OperationPage(false, SDlgLoading::kClearing); }},
        {"main_preview_choice", [] { return OperationPage(false, 0, QSize(), true); }},
        {"main_output_options", [] { return OperationPage(false, 0, QSize(), false, true); }},
        {"main_list_large", [] { return OperationPage(false, 0, QSize(1300, 820)); }},
        {"main_tiles_smallest", [] { return OperationPage(true, 0, QSize(860, 560)); }},
        {"tip_one_line_ok_cancel",
         [] { return Tip("请等待文件加载完成后重试！", {}, {}, "取消"); }},
        {"tip_one_line_ok", [] { return Tip("请添加支持的文件格式！", {}, {}, {}); }},
        {"tip_two_lines_ok_cancel",
         [] { return Tip("当前有图片正在转换，", "是否停止转换？", {}, "取消"); }},
        {"tip_two_lines_ok",
         [] {
             return Tip("此安装没有设置更新来源，无法在线检查新版本。",
                        "请通过安装本程序的渠道获取新版本。", {}, {});
         }},
        {"tip_three_lines",
         [] {
             return Tip(
                 QString::fromStdWString(
                     TrArg(TrText("window", "磁盘( %1 )剩余空间过小！"), L"/home")),
                 QString::fromStdWString(TrArg(
                     TrText("window", "请及时清理磁盘( %1 )，避免影响程序的正常运行!"), L"/home")),
                 "/home: 1.52 GB", "取消");
         }},
        {"tip_wide_text",
         [] {
             return Tip("当前软件文件损坏！",
                        QString::fromStdWString(TrText("window", "请重新下载并安装。")) +
                            " /home/lin/.local/share/Kestrune/config.ini",
                        {}, "取消");
         }},
        {"tip_broken_file",
         [] {
             return Tip(QString::fromStdWString(
                            TrArg(TrArg(TrText("window", "无法载入“%1”：%2"), L"IMG_2041.jpg"),
                                  TrText("window", "文件已损坏或不是图片"))),
                        {}, {}, {});
         }},
        {"tip_no_compositor",
         [] {
             // A desktop that does not blend translucent pixels: no shadow
             // band, no black frame.
             scompositor::SetOverride(false);
             QImage picture = Tip("是否从列表中移除该图片？", {}, {}, "取消");
             // Resets the override so that the scenes after this one are not rendered without
             // compositing.
             scompositor::SetOverride(std::nullopt);
             return picture;
         }},
        {"progress_batch", [] { return Progress(true); }},
        {"progress_single", [] { return Progress(false); }},
        {"output_success_batch",
         [] {
             return Output("导出成功",
                           QString::fromStdWString(
                               TrArg(TrArg(TrText("window", "成功%1个，失败%2个"), L"6"), L"1")),
                           true, true, "114.2 MB → 21.6 MB（−81%）");
         }},
        {"output_success_single",
         [] { return Output("导出成功", {}, false, true, "3.4 MB → 612.0 KB（−82%）"); }},
        {"output_failure_single", [] { return Output("导出失败", {}, false, false); }},
        {"loading",
         [] {
             // No parent window, so the overlay is shot on its own.
             auto overlay = Loading(SDlgLoading::kStopping);
             return Shoot(*overlay);
         }},
        {"about", About},
        {"about_without_links", AboutWithoutLinks},
        {"web_dialog_without_page", WebDialogWithoutPage},
        {"web_dialog",
         [] {
             auto host = Open("LAYOUT:XML_WKEDLG");
             return Shoot(*host);
         }},
        {"personal_centre", UserInfo},
    };
}
