// Layout documents found by fuzzing the layout loader: elements nested very
// deeply are refused when parsed, before building windows from them or
// freeing the tree (both recursive) could run off the end of the stack;
// lengths far beyond any widget no longer make the placement loop for ever.

#include <gtest/gtest.h>

#include <QString>
#include <cstdlib>

#include "UiTestApp.h"
#include "ui/SWindow.h"
#include "ui/SXmlNode.h"

namespace {

QByteArray Nested(int depth, const char* open, const char* close) {
    QByteArray xml;
    for (int i = 0; i < depth; ++i) xml += open;
    for (int i = 0; i < depth; ++i) xml += close;
    return xml;
}

}  // namespace

TEST(XmlNode, DeepNestingIsRefused) {
    const struct {
        int depth;
        bool parses;
    } cases[] = {{100, true}, {101, false}, {100000, false}};
    for (const auto& c : cases) {
        QString error;
        const SXmlNodePtr root = SXmlNode::Parse(Nested(c.depth, "<w>", "</w>"), &error);
        EXPECT_EQ(root != nullptr, c.parses) << c.depth;
        if (!c.parses) {
            EXPECT_TRUE(error.contains("nested deeper")) << c.depth;
        }
    }
}

TEST(XmlNode, DeeplyNestedLayoutFailsToLoadWithoutCrashing) {
    TestApp();
    // The deepest layout accepted builds; a deeper one is refused.
    for (const int depth : {98, 10000}) {
        SHostWnd host;
        const QByteArray xml = "<SOUI width=\"100\" height=\"100\"><root>" +
                               Nested(depth, R"(<window pos="0,0" size="10,10">)", "</window>") +
                               "</root></SOUI>";
        EXPECT_EQ(host.CreateFromXml(xml), depth < 100) << depth;
    }
}

TEST(XmlNode, HugeLengthsAreBoundedAndTheLayoutEnds) {
    TestApp();
    const char* const bodies[] = {
        R"(<window name="w" pos="0,0" size="10,4444444444444444444444444444477"/>)",
        R"(<window name="w" pos="0,0,@99999999999,@5"/>)",
        R"(<window name="w" pos="-99999999999,2147483647"/>)",
        R"(<window name="a" pos="2147483000,0" size="2147483000,5"/><window name="w" pos="[2147483000,0"/>)",
    };
    for (const char* body : bodies) {
        const auto host = MakeHost(body, 100, 100);
        ASSERT_NE(host, nullptr) << body;
        const SWindow* w = host->FindChildByName(QString("w"));
        ASSERT_NE(w, nullptr) << body;
        EXPECT_LE(std::abs(static_cast<long long>(w->geometry().bottom())), 16777215 * 2LL) << body;
    }
}
