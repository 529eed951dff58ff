// The main window as assistive tools and keyboard users meet it: the
// controls Qt's accessibility interface lists (names, roles, states, actions,
// rectangles) and the events it raises, and the keyboard focus: Tab and
// Shift+Tab through the interactive controls, the focus mark, Space/Enter on
// buttons, and the keys that controls already had.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QDir>
#include <QImage>
#include <QTimer>
#include <functional>

#include "MainWndTestSupport.h"
#include "app/main/CFileListController.h"
#include "batch/IListWindow.h"
#include "batch/ui/CAdapterFileList.h"
#include "platform/CAppPath.h"
#include "platform/CFileIni.h"
#include "ui/SAccessible.h"
#include "ui/SCheckBox.h"
#include "ui/SComboBox.h"
#include "ui/SFocusChain.h"
#include "ui/SItemPanel.h"
#include "ui/SListView.h"
#include "ui/SSliderBar.h"
#include "ui/STabCtrl.h"
#include "ui/testing/STestInput.h"

using namespace mainwndtest;

namespace {

struct Node {
    QAccessibleInterface* iface;
    QString name;
    QAccessible::Role role;
};

// Every interface under root, depth first, in the order tools walk it.
void Walk(QAccessibleInterface* iface, std::vector<Node>& out) {
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child) {
            ADD_FAILURE() << "child " << i << " of " << iface->text(QAccessible::Name).toStdString()
                          << " is missing";
            continue;
        }
        EXPECT_EQ(child->parent(), iface) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(iface->indexOfChild(child), i);
        out.push_back({child, child->text(QAccessible::Name), child->role()});
        Walk(child, out);
    }
}

class AccessibilityTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(StartApp());
        // Qt passes events on only while a tool listens: the layer's own
        // events are watched where it raises them.
        saccess::SetEventObserver([this](QAccessibleEvent* event) {
            events.push_back({event->object(), event->type()});
        });
    }
    void TearDown() override {
        saccess::SetEventObserver(nullptr);
        dlg.reset();
        CFileIni::SetGlobal(nullptr);
    }
    // The window as start-up makes it, with `rows` pictures on the list.
    void Open(int rows) {
        // A main window closed earlier asked the application to end: a short
        // loop clears that.
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        dlg = MakeMainWindow(service, queue, ops, workflow, ports);
        ASSERT_TRUE(dlg->Create());
        dlg->SendMessage(swm::InitDialog);
        dlg->ShowWindow(swm::SwShowNormal);
        for (int i = 0; i < rows; ++i) {
            ImgItem item;
            item.fileName = L"photo" + std::to_wstring(i) + L".png";
            item.srcPath = L"/pictures/" + item.fileName;
            item.width = 60;
            item.height = 40;
            item.sizeText = L"1.00 KB";
            item.supported = item.loaded = true;
            dlg->List().Add(item);
            dlg->FileAdapter().AddRow({item.fileName, L"60*40", item.sizeText, L"0.50 KB", 1});
        }
        if (rows > 0) {
            dlg->FileAdapter().notifyDataSetChanged();
            List()->SetSel(0);
            dlg->FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
        }
        dlg->UpdateLayout();
        QApplication::processEvents();
    }
    SWindow* Find(const char* name) { return dlg->FindChildByName(QString::fromLatin1(name)); }
    SListView* List() { return dlg->FindChildByName2<SListView>(QStringLiteral("lv_test1")); }
    QString FocusedName() {
        QWidget* focus = QApplication::focusWidget();
        for (QWidget* w = focus; w; w = w->parentWidget())
            if (auto* control = qobject_cast<SWindow*>(w)) return control->GetName();
        return focus ? QStringLiteral("<not a control>") : QStringLiteral("<none>");
    }
    std::vector<Node> Tree() {
        std::vector<Node> nodes;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(dlg.get());
        EXPECT_NE(root, nullptr);
        if (root) Walk(root, nodes);
        return nodes;
    }
    static const Node* Of(const std::vector<Node>& nodes, QObject* object) {
        for (const Node& node : nodes)
            if (node.iface->object() == object) return &node;
        return nullptr;
    }
    bool Raised(QObject* object, QAccessible::Event type) const {
        for (const auto& [o, t] : events)
            if (o == object && t == type) return true;
        return false;
    }

    FakeService service;
    StubQueue queue;
    StubListOps ops;
    StubWorkflow workflow;
    StubPorts ports;
    std::unique_ptr<CMainDlg> dlg;
    std::vector<std::pair<QObject*, QAccessible::Event>> events;
};

TEST_F(AccessibilityTest, ToolsSeeTheMainWindowsControlsByNameRoleAndState) {
    Open(2);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(dlg.get());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), dlg->GetTitle());
    const std::vector<Node> nodes = Tree();

    // Buttons by name: texts, a text drawn by a child, tooltips for picture buttons.
    QStringList buttons;
    for (const Node& node : nodes)
        if (node.role == QAccessible::PushButton && !node.iface->state().invisible)
            buttons << node.name;
    for (const char* expected :
         {"批量转换", "添加文件", "添加文件夹", "清除列表", "登录", "菜单", "最小化", "关闭",
          "切换显示样式", "点击选择导出目录", "检查更新", "导出", "移除"})
        EXPECT_TRUE(buttons.contains(QString::fromUtf8(expected)))
            << expected << " not among " << buttons.join(", ").toStdString();
    EXPECT_FALSE(buttons.contains(QString())) << "a button without a name";

    const Node* start = Of(nodes, Find("btn_start"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->name, QStringLiteral("批量转换"));
    EXPECT_EQ(start->role, QAccessible::PushButton);
    EXPECT_TRUE(start->iface->state().focusable);
    EXPECT_FALSE(start->iface->state().disabled);
    EXPECT_EQ(start->iface->rect(),
              QRect(Find("btn_start")->mapToGlobal(QPoint(0, 0)), Find("btn_start")->size()));
    ASSERT_NE(start->iface->actionInterface(), nullptr);
    EXPECT_TRUE(start->iface->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    // Pressing it through the tool runs the command.
    start->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(workflow.starts, 1);
    // A hidden control is not in the tree.
    EXPECT_EQ(Of(nodes, Find("btn_restore")), nullptr);

    // The list and its rows, in order, named by their cells.
    const Node* list = Of(nodes, List());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role, QAccessible::List);
    std::vector<const Node*> rows;
    for (int i = 0; i < list->iface->childCount(); ++i)
        if (list->iface->child(i)->role() == QAccessible::ListItem)
            rows.push_back(Of(nodes, list->iface->child(i)->object()));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]->name.startsWith(QStringLiteral("photo0.png")))
        << rows[0]->name.toStdString();
    EXPECT_TRUE(rows[1]->name.contains(QStringLiteral("60*40"))) << rows[1]->name.toStdString();
    EXPECT_TRUE(rows[0]->iface->state().selected);
    EXPECT_FALSE(rows[1]->iface->state().selected);
    // Selecting the second row through the tool moves the selection and says so.
    events.clear();
    rows[1]->iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(List()->GetSel(), 1);
    EXPECT_TRUE(rows[1]->iface->state().selected);
    EXPECT_TRUE(Raised(rows[1]->iface->object(), QAccessible::Selection));

    // The level slider, named by its label, with its value.
    const Node* slider = Of(nodes, Find("sb_quarlity"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role, QAccessible::Slider);
    EXPECT_EQ(slider->name, QStringLiteral("效果级别"));
    QAccessibleValueInterface* value = slider->iface->valueInterface();
    ASSERT_NE(value, nullptr);
    auto* bar = static_cast<SSliderBar*>(Find("sb_quarlity"));
    EXPECT_EQ(value->currentValue().toInt(), bar->GetValue());
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    value->setCurrentValue(42);
    EXPECT_EQ(bar->GetValue(), 42);
    // The window heard it as a user's change (the level's text follows).
    EXPECT_EQ(Find("text_quarlity")->GetWindowText(), QStringLiteral("42"));

    // A check box with its checked state, which follows a click.
    SWindow* box = Find("chk_neverLarger");
    const Node* check = Of(nodes, box);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->role, QAccessible::CheckBox);
    EXPECT_EQ(check->name, QStringLiteral("结果不更小时保留原图"));
    EXPECT_EQ(check->iface->text(QAccessible::Description), box->GetToolTipText());
    const bool before = box->IsChecked();
    EXPECT_EQ(check->iface->state().checked, before);
    events.clear();
    ASSERT_TRUE(stest::Click(box));
    EXPECT_NE(box->IsChecked(), before);
    EXPECT_EQ(check->iface->state().checked, !before);
    EXPECT_TRUE(Raised(box, QAccessible::StateChanged));

    // The rest of the roles on this window.
    const Node* combo = Of(nodes, Find("com1_preview"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->role, QAccessible::ComboBox);
    EXPECT_EQ(combo->name, QStringLiteral("预览"));
    EXPECT_EQ(combo->iface->text(QAccessible::Value), QStringLiteral("效果图"));
    const Node* edit = Of(nodes, Find("edit_output1"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->role, QAccessible::EditableText);
    EXPECT_EQ(edit->name, QStringLiteral("输出目录"));
    EXPECT_TRUE(edit->iface->state().disabled);
    const Node* label = Of(nodes, Find("text_filenum1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->role, QAccessible::StaticText);
    EXPECT_EQ(label->name, Find("text_filenum1")->GetWindowText());
}

TEST_F(AccessibilityTest, NamesFollowTheTextShownNow) {
    Open(0);
    SWindow* count = Find("text_filenum1");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(count);
    ASSERT_NE(iface, nullptr);
    count->SetWindowText(QStringLiteral("Source images (3)"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Source images (3)"));
    EXPECT_TRUE(Raised(count, QAccessible::NameChanged));
}

TEST_F(AccessibilityTest, TabVisitsTheControlsInReadingOrderAndShiftTabGoesBack) {
    Open(2);
    const QStringList expected = {"btn_sign",          "btn_menu",
                                  "btn_min",           "btn_max",
                                  "btn_close",         "btn_addFile",
                                  "btn_addFolder",     "btn_empty",
                                  "btn_start",         "btn_listStyleChange",
                                  "lv_test1",          "com1_preview",
                                  "sb_quarlity",       "btn_selectOutpath",
                                  "btn_openOutpath",   "chk_neverLarger",
                                  "chk_keepStructure", "chk_stripLocation",
                                  "btn_update"};
    QStringList visited;
    for (int i = 0; i < expected.size() + 1; ++i) {
        stest::KeyClick(dlg.get(), Qt::Key_Tab);
        visited << FocusedName();
    }
    // Once round, then back to the first.
    EXPECT_EQ(visited.mid(0, expected.size()), expected);
    EXPECT_EQ(visited.last(), expected.first());

    QStringList back;
    for (int i = 0; i < 3; ++i) {
        stest::KeyClick(dlg.get(), Qt::Key_Tab, Qt::ShiftModifier);
        back << FocusedName();
    }
    EXPECT_EQ(back, (QStringList{"btn_update", "chk_stripLocation", "chk_keepStructure"}));
    // Tools see where the focus is.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Find("chk_keepStructure"));
    EXPECT_TRUE(box->state().focused);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dlg.get())->focusChild(), box);
}

TEST_F(AccessibilityTest, TheKeyboardFocusIsMarkedAndAClickElsewhereClearsTheMark) {
    Open(2);
    for (int i = 0; i < 40 && FocusedName() != QStringLiteral("btn_start"); ++i)
        stest::KeyClick(dlg.get(), Qt::Key_Tab);
    ASSERT_EQ(FocusedName(), QStringLiteral("btn_start"));
    sfocus::SFocusMark* mark = dlg->FocusMark();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->Shown());
    const QRect button = Find("btn_start")->GetWindowRect();
    const QImage picture = dlg->Capture();
    const qreal scale = picture.devicePixelRatio();
    auto at = [&](int x, int y) {
        return picture.pixel(qRound(x * scale), qRound(y * scale)) | 0xff000000u;
    };
    const int middle = button.center().y();
    EXPECT_EQ(at(button.left() - 1, middle), sfocus::kMarkHalo);
    EXPECT_EQ(at(button.left() - 3, middle), sfocus::kMarkColour);
    EXPECT_EQ(at(button.right() + 3, middle), sfocus::kMarkColour);
    EXPECT_EQ(at(button.center().x(), button.top() - 2), sfocus::kMarkColour);

    // A click on the list takes the focus there and the mark goes.
    ASSERT_TRUE(stest::Click(List()->GetItemPanel(0)));
    EXPECT_EQ(FocusedName(), QStringLiteral("lv_test1"));
    EXPECT_FALSE(mark->Shown());
    // A click on a toolbar button leaves the list its keyboard.
    ASSERT_TRUE(stest::Click(Find("btn_addFile")));
    EXPECT_EQ(workflow.pickFiles, 1);
    EXPECT_EQ(FocusedName(), QStringLiteral("lv_test1"));
    // When the list's page goes, the focus moves on to the control after
    // it, not back to the window's first, and unmarked as it was.
    ASSERT_TRUE(stest::Click(Find("btn_listStyleChange")));
    EXPECT_EQ(FocusedName(), QStringLiteral("com1_preview"));
    EXPECT_FALSE(mark->Shown());
}

TEST_F(AccessibilityTest, KeysActOnTheFocusedControl) {
    Open(3);
    auto tabTo = [this](const char* name) {
        for (int i = 0; i < 40 && FocusedName() != QLatin1String(name); ++i)
            stest::KeyClick(dlg.get(), Qt::Key_Tab);
        return FocusedName() == QLatin1String(name);
    };
    // Space and Enter press the focused button.
    ASSERT_TRUE(tabTo("btn_start"));
    stest::KeyClick(dlg.get(), Qt::Key_Space);
    EXPECT_EQ(workflow.starts, 1);
    stest::KeyClick(dlg.get(), Qt::Key_Return);
    EXPECT_EQ(workflow.starts, 2);
    ASSERT_TRUE(tabTo("btn_addFile"));
    stest::KeyClick(dlg.get(), Qt::Key_Enter);
    EXPECT_EQ(workflow.pickFiles, 1);

    // The list keeps its arrow keys.
    ASSERT_TRUE(tabTo("lv_test1"));
    EXPECT_EQ(List()->GetSel(), 0);
    stest::KeyClick(dlg.get(), Qt::Key_Down);
    EXPECT_EQ(List()->GetSel(), 1);
    stest::KeyClick(dlg.get(), Qt::Key_End);
    EXPECT_EQ(List()->GetSel(), 2);
    EXPECT_TRUE(Raised(List()->GetItemPanel(2), QAccessible::Focus));

    // The combo box: arrows change the choice, Space opens its list, whose
    // items tools see and the keys choose from.
    ASSERT_TRUE(tabTo("com1_preview"));
    auto* combo = dlg->FindChildByName2<SComboBox>(QStringLiteral("com1_preview"));
    ASSERT_EQ(combo->GetCurSel(), 1);
    stest::KeyClick(dlg.get(), Qt::Key_Up);
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_TRUE(Raised(combo, QAccessible::ValueChanged));
    stest::KeyClick(dlg.get(), Qt::Key_Space);
    ASSERT_TRUE(combo->IsDroppedDown());
    QAccessibleInterface* popup =
        QAccessible::queryAccessibleInterface(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->role(), QAccessible::List);
    ASSERT_EQ(popup->childCount(), 2);
    EXPECT_EQ(popup->child(1)->text(QAccessible::Name), QStringLiteral("效果图"));
    EXPECT_EQ(popup->child(1)->role(), QAccessible::ListItem);
    EXPECT_TRUE(popup->child(0)->state().selected);
    stest::KeyClick(dlg.get(), Qt::Key_Down);
    EXPECT_TRUE(popup->child(1)->state().focused);
    stest::KeyClick(dlg.get(), Qt::Key_Return);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(FocusedName(), QStringLiteral("com1_preview"));

    // The slider steps with the arrows as a drag would move it.
    ASSERT_TRUE(tabTo("sb_quarlity"));
    auto* bar = static_cast<SSliderBar*>(Find("sb_quarlity"));
    const int level = bar->GetValue();
    stest::KeyClick(dlg.get(), Qt::Key_Right);
    EXPECT_EQ(bar->GetValue(), std::min(100, level + 1));
    EXPECT_EQ(Find("text_quarlity")->GetWindowText(), QString::number(bar->GetValue()));

    // Space toggles the focused check box.
    ASSERT_TRUE(tabTo("chk_keepStructure"));
    SWindow* box = Find("chk_keepStructure");
    const bool before = box->IsChecked();
    stest::KeyClick(dlg.get(), Qt::Key_Space);
    EXPECT_NE(box->IsChecked(), before);
}

}  // namespace
