#pragma once
// Shared set-up for window tests: one QApplication per test program (the
// offscreen platform comes from the test environment), and a helper that
// builds a host window from layout text.

#include <QApplication>
#include <memory>

#include "ui/SApplication.h"
#include "ui/SHostWnd.h"

inline SApplication& TestApp() {
    static int argc = 1;
    static char name[] = "ui-test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down from static destructors crashes once
    // QTest's own statics are gone.
    static SApplication* app = new SApplication(argc, argv);
    return *app;
}

// A host whose root holds body, sized width × height.
inline std::unique_ptr<SHostWnd> MakeHost(const QString& body, int width = 1020, int height = 640) {
    TestApp();
    auto host = std::make_unique<SHostWnd>();
    const QString xml =
        QString("<SOUI width=\"%1\" height=\"%2\" wndType=\"normal\"><root>%3</root></SOUI>")
            .arg(width)
            .arg(height)
            .arg(body);
    if (!host->CreateFromXml(xml.toUtf8())) return nullptr;
    return host;
}
