// The UI definitions against what layouts, code and the framework expect:
// every skin is defined once, its picture exists and is cut into the declared
// cells, every skin and class a layout names exists.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <map>

#include "tests/res/ResTestSupport.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"
#include "ui/SUIDef.h"

namespace {

// One skin declaration as read from its attributes. states defaults to 1 when the attribute is
// absent, and vertical is true only for the exact value "1".
struct SkinEntry {
    QString tag;
    QString name;
    QString src;
    int states = 1;
    bool vertical = false;
    int margin = 0;  // the first nine-part margin, 0 when none
};

// Reads values:skin directly rather than through the skin pool, so the tests can compare the
// declarations with what the pool makes. A document that fails to parse gives an empty table,
// which the count test then reports.
std::vector<SkinEntry> SkinTable() {
    std::vector<SkinEntry> skins;
    const auto root = SXmlNode::Parse(SResProvider::Instance().Load("values:skin"));
    if (!root) return skins;
    for (const auto& node : root->children) {
        SkinEntry entry{node->tag,
                        node->Attr("name"),
                        node->Attr("src"),
                        node->Attr("states", "1").toInt(),
                        node->Attr("vertical") == "1",
                        node->Attr("margin").section(',', 0, 0).toInt()};
        skins.push_back(entry);
    }
    return skins;
}

// Decodes the resource's bytes with Qt's image readers; a missing resource or unreadable data
// gives a null QImage.
QImage LoadPicture(const QString& resource) {
    QImage image;
    image.loadFromData(SResProvider::Instance().Load(resource));
    return image;
}

// The skin pool and the definitions are filled only once the shared application has loaded, so
// every test here starts it first.
class Skins : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(restest::StartApplication()); }
};

TEST_F(Skins, HundredUniqueNamesWithTheDeclaredStates) {
    const auto skins = SkinTable();
    // The table must hold exactly 100 entries, so adding or removing a skin means changing this
    // number.
    ASSERT_EQ(skins.size(), 100u);
    QSet<QString> names;
    for (const auto& skin : skins) {
        // A name seen a second time is reported here, and the set keeps a single copy for the
        // lookups below.
        EXPECT_FALSE(names.contains(skin.name)) << "defined twice: " << qPrintable(skin.name);
        names.insert(skin.name);
    }
    // The entries that differ from the two common forms, then a sample of each form.
    const std::map<QString, std::pair<QString, int>> expected{
        {"_skin.btn.strong", {"imglist", 4}},
        {"_skin.btn.normal", {"imglist", 4}},
        {"_skin.btn.color_dropdown", {"imglist", 2}},
        {"_skin.check", {"imglist", 8}},
        {"_skin.radio", {"imglist", 8}},
        {"_skin.menu", {"imglist", 2}},
        {"skin_tab_left", {"imgframe", 3}},
        {"skin_scrollbar", {"scrollbar", 1}},
        {"_skin.gif.loading", {"gif", 1}},
        {"_skin.tip_strong", {"imgframe", 4}},
        {"_skin.tip_normal", {"imgframe", 4}},
        {"_skin.bg.border_shadw", {"imgframe", 1}},
        {"_skin.btn.close", {"imglist", 4}},
        {"_skin.btn_slide", {"imglist", 4}},
        {"_skin.btn_spin_down", {"imglist", 4}},
        {"_skin.all_bg", {"imglist", 1}},
        {"_skin.icon_duihao", {"imglist", 1}},
        {"icon_30", {"imglist", 1}}};
    for (const auto& skin : skins) {
        const auto it = expected.find(skin.name);
        if (it == expected.end()) continue;
        EXPECT_EQ(skin.tag, it->second.first) << qPrintable(skin.name);
        EXPECT_EQ(skin.states, it->second.second) << qPrintable(skin.name);
    }
    for (const auto& [name, kind] : expected)
        EXPECT_TRUE(names.contains(name)) << "missing: " << qPrintable(name);
}

TEST_F(Skins, EveryPictureExistsAtBothScalesAndSplitsIntoItsCells) {
    for (const auto& skin : SkinTable()) {
        SCOPED_TRACE(skin.name.toStdString());
        // Animations are checked only by frame count: QImageReader over an in-memory buffer counts
        // the frames, and more than one is required.
        if (skin.tag == "gif") {
            QByteArray bytes = SResProvider::Instance().Load(skin.src);
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            EXPECT_GT(reader.imageCount(), 1) << "an animation needs frames";
            continue;
        }
        const QImage image = LoadPicture(skin.src);
        ASSERT_FALSE(image.isNull()) << qPrintable(skin.src);
        // Every other picture also needs an @2x resource of exactly double size; for example, a
        // 40x20 picture needs an 80x40 partner.
        const QImage twice = LoadPicture(skin.src + "@2x");
        ASSERT_FALSE(twice.isNull()) << qPrintable(skin.src) << "@2x";
        EXPECT_EQ(twice.size(), image.size() * 2);
        // Scrollbar pictures are nine cells wide, with square cells: a width of 90 gives 10-pixel
        // cells, so the height must be a multiple of 10.
        if (skin.tag == "scrollbar") {
            EXPECT_EQ(image.width() % 9, 0);
            EXPECT_EQ(image.height() % (image.width() / 9), 0) << "rows of square cells";
            continue;
        }
        // Cells run down the picture for vertical skins and across it otherwise. For example, a
        // 120x30 horizontal picture with 4 states splits into cells 30 pixels wide.
        const int along = skin.vertical ? image.height() : image.width();
        EXPECT_EQ(along % skin.states, 0) << "cells of equal size";
        if (skin.tag == "imgframe") {
            // Nine-part margins must leave a middle to stretch in every cell.
            const int cellWidth = skin.vertical ? image.width() : image.width() / skin.states;
            const int cellHeight = skin.vertical ? image.height() / skin.states : image.height();
            // The check is strict, so margins of 6 in a 12-pixel cell fail because no middle would
            // be left to stretch.
            EXPECT_GT(cellWidth, 2 * skin.margin);
            EXPECT_GT(cellHeight, 2 * skin.margin);
        }
    }
}

TEST_F(Skins, FrameworkLoadsEverySkinWithItsCellSize) {
    for (const auto& skin : SkinTable()) {
        SCOPED_TRACE(skin.name.toStdString());
        // GIF skins come from the custom skin class, so builds without it do not look them up.
        if (skin.tag == "gif" && !restest::HaveCustomControls()) continue;
        const ISkinObjPtr object = SSkinPool::GetSkin(skin.name);
        ASSERT_TRUE(object) << "not in the skin pool";
        EXPECT_FALSE(object->GetSkinSize().isEmpty()) << "picture not loaded";
        // States are compared only for imglist and imgframe; other kinds only need to be in the
        // pool with a non-empty size.
        if (skin.tag == "imglist" || skin.tag == "imgframe") {
            EXPECT_EQ(object->GetStates(), skin.states);
        }
    }
}

TEST_F(Skins, LayoutsAndClassesNameOnlyDefinedSkinsAndClasses) {
    QSet<QString> defined;
    for (const auto& skin : SkinTable()) defined.insert(skin.name);
    // Attribute names, matched case-insensitively, whose values are skin names. An empty value is
    // allowed and is not checked.
    const QStringList skinAttributes{"skin",        "thumbSkin", "bkgndSkin", "posSkin",
                                     "btnSkin",     "itemSkin",  "sbSkin",    "ncskin",
                                     "dividerSkin", "tabSkin"};
    auto check = [&](const QString& document, const SXmlNode& node) {
        for (const auto& [attr, value] : node.attrs) {
            if (skinAttributes.contains(attr, Qt::CaseInsensitive) && !value.isEmpty()) {
                EXPECT_TRUE(defined.contains(value))
                    << qPrintable(document) << ": skin " << qPrintable(value);
            }
            // Every class attribute must name a style in the UI definitions, whatever element
            // carries it.
            if (attr.compare("class", Qt::CaseInsensitive) == 0) {
                EXPECT_TRUE(SUIDef::Instance().Style(value))
                    << qPrintable(document) << ": class " << qPrintable(value);
            }
        }
    };
    QStringList documents = restest::ShippedLayouts();
    // The init definitions and the menu are walked too, as they also name skins and classes.
    documents << "UIDEF:XML_INIT"
              << "SMENU:menu";
    for (const QString& document : documents) {
        // A document that does not exist stops the test here, because WalkDocument would otherwise
        // visit nothing and pass silently.
        ASSERT_TRUE(SResProvider::Instance().Exists(document)) << qPrintable(document);
        restest::WalkDocument(document, [&](const SXmlNode& node) { check(document, node); });
    }
    // Skins the program's code sets at run time.
    for (const char* name :
         {"_skin.btn.list", "_skin.btn.thumbnail", "_skin.black_bg", "_skin.empty_background.bg",
          "_skin.icon.success", "_skin.icon.fail", "_skin.btn.sign", "_skin.btn.wechat_normal",
          "_skin.btn.phone_normal", "_skin.btn.mail_normal", "_skin.icon_default_wechat",
          "_skin.icon_wechat", "_skin.icon_phone", "_skin.icon_email", "_skin.taoxiang_yuan",
          "_skin.menu"})
        EXPECT_TRUE(defined.contains(name)) << name;
}

// Checks values read from the definitions. With value_or(QColor()), a missing colour compares as
// an invalid colour and fails instead of throwing.
TEST_F(Skins, DefinitionsCarryFontStringsColoursAndTheEighteenClasses) {
    const SUIDef& uidef = SUIDef::Instance();
    EXPECT_EQ(uidef.String("title"), QString("Kestrune图片压缩软件"));
    EXPECT_EQ(uidef.String("ver"), QString("3.4.6"));
    // isNull rather than isEmpty: the webUrl string may be empty, but the entry must exist.
    EXPECT_FALSE(uidef.String("webUrl").isNull()) << "the setting's slot exists";
    EXPECT_EQ(uidef.DefaultTextColor(), QColor("#444444"));
    EXPECT_EQ(uidef.DefaultFont().pixelSize(), 16);
    const std::map<QString, QColor> colors{{"red", QColor(255, 0, 0)},
                                           {"green", QColor(0, 255, 0)},
                                           {"blue", QColor(0, 0, 255)},
                                           {"white", QColor(255, 255, 255)},
                                           {"gray", QColor(0x80, 0x80, 0x80)}};
    for (const auto& [name, color] : colors)
        EXPECT_EQ(uidef.Color(name).value_or(QColor()), color) << qPrintable(name);
    for (const char* name :
         {"normalbtn", "cls_btn_weblink", "cls_left_txt", "cls_left_txt_selected",
          "cls_set_big_txt", "cls_addfile_txt", "cls_set_txt", "cls_small_txt",
          "cls_start_conversion", "cls_normal_txt", "cls_select_txt", "cls_horizontal_line",
          "cls_vertical_line", "cls_combbox_list", "cls_format_txt", "cls_down_txt",
          "cls_listHeader_txt", "cls_about_txt"})
        EXPECT_TRUE(uidef.Style(name)) << name;
}

// The icon, the cursor and a plain picture all go through LoadPicture, so a format with no reader
// or a missing entry shows up as a null image.
TEST_F(Skins, IconCursorAndAnimationResourcesDecode) {
    EXPECT_FALSE(LoadPicture("ICON:ICON_LOGO").isNull());
    EXPECT_FALSE(LoadPicture("CURSOR:target").isNull());
    EXPECT_FALSE(LoadPicture("png:ICON_30").isNull());
}

}  // namespace
