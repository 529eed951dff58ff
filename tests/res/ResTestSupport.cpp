/*
 * Keeps one application object for all resource tests. StartApplication creates it on the first
 * call, registers the program's controls in builds that have them and loads the UI definitions;
 * later calls only return the first result. A global gtest environment destroys the application
 * after all tests. WalkDocument parses a resource and visits its elements depth-first, following
 * include elements into their source documents.
 */
#include "tests/res/ResTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/SApplication.h"
#include "ui/SResProvider.h"

#ifdef KESTRUNE_HAVE_CONTROLS
#include "app/controls/RegisterControls.h"
#endif

namespace restest {

namespace {

// g_app and g_loaded are set together by the first StartApplication, and g_loaded keeps whether
// LoadUIDef succeeded.
std::unique_ptr<SApplication> g_app;
bool g_loaded = false;

// Ends the application before the program's static objects go, which the
// toolkit's own tear-down needs.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { g_app.reset(); }
};

// Registered during static initialisation; gtest owns the environment and calls TearDown once all
// tests have run.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

bool StartApplication() {
    // A second call does not retry a failed load: it returns the cached false.
    if (g_app) return g_loaded;
    static int argc = 1;
    static char name[] = "res-test";
    static char* argv[] = {name, nullptr};
    g_app = std::make_unique<SApplication>(argc, argv);
#ifdef KESTRUNE_HAVE_CONTROLS
    // Controls are registered before LoadUIDef, so they are known by the time the definitions are
    // read.
    RegisterControls(*g_app);
#endif
    g_loaded = g_app->LoadUIDef();
    return g_loaded;
}

bool HaveCustomControls() {
#ifdef KESTRUNE_HAVE_CONTROLS
    return true;
#else
    return false;
#endif
}

const QStringList& ShippedLayouts() {
    static const QStringList layouts{
        "LAYOUT:XML_MAINWND",  "LAYOUT:PAGE_OPERATION", "LAYOUT:PAGE_OPERATION_ZIP",
        "LAYOUT:XML_TIP",      "LAYOUT:XML_LOADING",    "LAYOUT:XML_PROGRESS",
        "LAYOUT:XML_OUTPUT",   "LAYOUT:XML_ABOUT",      "LAYOUT:XML_WKEDLG",
        "LAYOUT:XML_USERINFO", "LAYOUT:XML_COMPARE"};
    return layouts;
}

namespace {
void Walk(const SXmlNode& node, const std::function<void(const SXmlNode&)>& visit, int depth) {
    visit(node);
    // depth counts nested includes only, so at most eight levels are followed and an include cycle
    // stops there. Children of a node stay at the node's depth.
    if (node.tag.compare("include", Qt::CaseInsensitive) == 0 && node.HasAttr("src") && depth < 8) {
        const auto included = SXmlNode::Parse(SResProvider::Instance().Load(node.Attr("src")));
        // An included source that does not parse is skipped without any report, as is a top-level
        // resource in WalkDocument.
        if (included) Walk(*included, visit, depth + 1);
    }
    for (const auto& child : node.children) Walk(*child, visit, depth);
}
}  // namespace

void WalkDocument(const QString& resource, const std::function<void(const SXmlNode&)>& visit) {
    const auto root = SXmlNode::Parse(SResProvider::Instance().Load(resource));
    if (root) Walk(*root, visit, 0);
}

}  // namespace restest
