// The layout loader over any document: the XML parser, then building a
// hidden window from whatever parsed (attributes, skins, styles, controls,
// the layout pass) and tearing it down again.

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>

#include "tests/fuzz/FuzzFile.h"
#include "ui/SApplication.h"
#include "ui/SHostWnd.h"
#include "ui/SXmlNode.h"

namespace {

void Silent(QtMsgType, const QMessageLogContext&, const QString&) {}

void StartQt() {
    static SApplication* app = [] {
        (void)FuzzDir();  // a private data folder for anything the layer keeps
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        qInstallMessageHandler(Silent);  // every broken layout says why; millions would
        static int argc = 1;
        static char name[] = "fuzz_layout";
        static char* argv[] = {name, nullptr};
        return new SApplication(argc, argv);
    }();
    (void)app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartQt();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!SXmlNode::Parse(bytes)) return 0;
    SHostWnd host;
    if (host.CreateFromXml(bytes)) host.resize(host.width() + 7, host.height() + 5);
    return 0;
}
