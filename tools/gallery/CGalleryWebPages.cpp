/*
 * Turns local HTML pages into pictures of the web-backed windows when the engine plug-in is built;
 * otherwise WebPageScenes returns an empty list. Each scene first calls StartEngine, which starts
 * the engine only when none is current. It then writes its page into a temporary folder shared for
 * the run and points a window at that file. After that it runs events until the page is ready or a
 * deadline passes, and captures the window over the desktop colour. The last personal-centre scene
 * shuts the engine down, so it has to stay the final web scene in the list.
 */
#include "tools/gallery/CGalleryWebPages.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <memory>

#include "app/CMainDlg.h"
#include "app/main/CAdvertBar.h"
#include "app/service/CBuiltinService.h"
#include "net/web/CWebEngine.h"
#include "net/web/SDlgUserInfo.h"
#include "net/web/SDlgWke.h"
#include "net/web/SWkeWebkit.h"

#ifdef KESTRUNE_WEBENGINE_PLUGIN

namespace {

const QColor kDesktop(0xdf, 0xe3, 0xe8);

// The pages and the engine's profile live in one temporary folder for the run.
QTemporaryDir& Folder() {
    // A function-local static: created on first use and shared by the pages and the engine
    // profile. QTemporaryDir removes it when destroyed at exit.
    static QTemporaryDir folder;
    return folder;
}

QString WritePage(const QString& name, const QString& html) {
    const QString path = QDir(Folder().path()).filePath(name);
    QFile file(path);
    // A page that cannot be written aborts the whole run.
    if (!file.open(QIODevice::WriteOnly)) qFatal("gallery: cannot write %s", qPrintable(path));
    file.write(html.toUtf8());
    // Returned as a file URL, the form the web views are given.
    return QUrl::fromLocalFile(path).toString();
}

bool StartEngine() {
    // The engine is started once, and later scenes reuse the running one.
    if (CWebEngine::Current()) return true;
    // The profile sits next to the pages inside the same temporary folder.
    const QString profile = QDir(Folder().path()).filePath(QStringLiteral("profile/"));
    return CWebEngine::Start(QStringLiteral(KESTRUNE_WEBENGINE_PLUGIN).toStdWString(),
                             profile.toStdWString());
}

// Keeps handling events for ms milliseconds, in slices of at most 20 ms, without returning early.
void Serve(int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Waits for the page, then a little for its first frames.
void WaitForPage(SWkeWebkit* view) {
    // Waits at most 15 s for the document. A null view skips the wait but still gets the 700 ms
    // below.
    QDeadlineTimer deadline(15000);
    while (view && !view->IsDocumentReady() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    Serve(700);
}

QImage OverDesktop(const QImage& window) {
    QImage picture(window.size(), QImage::Format_RGB32);
    picture.fill(kDesktop);
    QPainter painter(&picture);
    painter.drawImage(0, 0, window);
    return picture;
}

// The link calls adClick instead of navigating, and adStatus shows its text as the document title.
const char kAdPage[] = R"(<!doctype html><meta charset="utf-8">
<style>
  html, body { margin: 0; height: 100%; font: 13px sans-serif; }
  body { display: flex; align-items: center; gap: 10px; padding: 0 10px;
         background: linear-gradient(90deg, #fff4e5, #ffe2c2); color: #8a4b08; }
  b { color: #d9480f; }
  a { margin-left: auto; color: #fff; background: #f76707; padding: 3px 10px;
      border-radius: 10px; text-decoration: none; }
</style>
<span><b>限时活动</b> 批量压缩图片，节省一半空间</span>
<a href="#" onclick="adClick('https://kestrune.example/offer', 'bar', 'gallery'); return false;">了解更多</a>
<script>function adStatus(text) { document.title = text; }</script>)";

const char kSignInPage[] = R"(<!doctype html><meta charset="utf-8">
<style>
  body { margin: 0; font: 14px sans-serif; color: #333; display: flex;
         flex-direction: column; align-items: center; padding-top: 36px; }
  .qr { width: 180px; height: 180px; border: 1px solid #ddd; border-radius: 6px;
        background: repeating-conic-gradient(#222 0 25%, #fff 0 50%) 0 0 / 20px 20px; }
  p { color: #888; }
  button { width: 260px; height: 36px; border: 0; border-radius: 4px; background: #1e78d5;
           color: #fff; font-size: 14px; margin-top: 8px; }
</style>
<div class="qr"></div>
<p>请使用微信扫一扫登录</p>
<button>手机号登录</button>
<button style="background:#fff;color:#1e78d5;border:1px solid #1e78d5">邮箱登录</button>)";

const char kAvatarPage[] = R"(<!doctype html><meta charset="utf-8">
<style>
  html, body { margin: 0; width: 40px; height: 40px; overflow: hidden; }
  div { width: 40px; height: 40px; background: radial-gradient(circle at 50% 35%, #ffd8a8 0 30%,
        #4dabf7 31%); }
</style><div></div>)";

QImage MainWindowWithAdvert() {
    if (!StartEngine()) return {};
    // The last argument 1 overwrites any existing value.
    setenv("KESTRUNE_SETTING_SERVICE_ADVERTISING", "1", 1);
    setenv("KESTRUNE_SETTING_ADVERT_PAGE",
           WritePage(QStringLiteral("ad.html"), QString::fromUtf8(kAdPage)).toUtf8().constData(),
           1);
    // A static, so it lives until the process ends rather than only for this scene.
    static CBuiltinService service;
    // The callback aborts the run if the bar ever invokes it.
    CAdvertBar bar(service, L"", [](const std::wstring&) { qFatal("gallery: no advert module"); });
    auto dlg = std::make_unique<CMainDlg>(service);
    dlg->SetAdvertPort(&bar);
    if (!dlg->Create()) qFatal("gallery: cannot create the main window");
    // Sent after Create and before show, as the other dialogs here do.
    dlg->SendMessage(swm::InitDialog);
    dlg->show();
    WaitForPage(dlg->FindChildByName2<SWkeWebkit>(QStringLiteral("ui_ad")));
    const QImage picture = OverDesktop(dlg->Capture());
    // Removed after the capture so that later scenes run without them.
    unsetenv("KESTRUNE_SETTING_SERVICE_ADVERTISING");
    unsetenv("KESTRUNE_SETTING_ADVERT_PAGE");
    return picture;
}

QImage SignInDialog() {
    if (!StartEngine()) return {};
    SDlgWke dialog(
        WritePage(QStringLiteral("signin.html"), QString::fromUtf8(kSignInPage)).toStdWString());
    dialog.setSizeMode(1);
    dialog.setTitle(L"登录");
    if (!dialog.Create()) qFatal("gallery: cannot create the sign-in dialog");
    dialog.SendMessage(swm::InitDialog);
    dialog.show();
    WaitForPage(dialog.GetWebControl());
    return OverDesktop(dialog.Capture());
}

QImage PersonalCentre(int kind, bool last) {
    if (!StartEngine()) return {};
    const QString avatar = WritePage(QStringLiteral("avatar.html"), QString::fromUtf8(kAvatarPage));
    QImage picture;
    {
        SDlgUserInfo dialog(UserFacts{kind, L"小桔子", L"10086", avatar.toStdWString()});
        if (!dialog.Create()) qFatal("gallery: cannot create the personal centre");
        dialog.SendMessage(swm::InitDialog);
        dialog.show();
        QDeadlineTimer deadline(8000);
        // Waits while the dialog is still polling, for at most 8 s, then gives frames another 700
        // ms.
        while (dialog.IsPolling() && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        Serve(700);
        picture = OverDesktop(dialog.Capture());
    }
    // The engine goes with the last web scene, while the application runs.
    if (last) CWebEngine::Shutdown();
    return picture;
}

}  // namespace

std::vector<CGalleryScene> WebPageScenes() {
    return {
        {QStringLiteral("mainwnd-advert-bar"), MainWindowWithAdvert},
        {QStringLiteral("dlg-signin-web"), SignInDialog},
        {QStringLiteral("dlg-userinfo-wechat"), [] { return PersonalCentre(1, false); }},
        {QStringLiteral("dlg-userinfo-phone"), [] { return PersonalCentre(3, false); }},
        {QStringLiteral("dlg-userinfo-email"), [] { return PersonalCentre(4, true); }},
    };
}

#else

// Built without the plug-in, there are no web scenes.
std::vector<CGalleryScene> WebPageScenes() { return {}; }

#endif
