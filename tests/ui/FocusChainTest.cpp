// Keyboard focus in a dialog: Tab skips hidden and disabled controls and
// wraps, and the keys a dialog and its controls had before keep working with
// a control focused (typing in a field, Enter for OK from the field, Escape
// with a button focused, Enter on a focused button presses that button).

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "tests/ui/UiTestApp.h"
#include "ui/SEdit.h"
#include "ui/SHostDialog.h"
#include "ui/STestHooks.h"
#include "ui/testing/STestInput.h"

namespace {

const QByteArray kDialog = R"(<SOUI width="300" height="120"><root>
  <edit name="edit_name" pos="10,10,@120,@24"/>
  <check name="chk_again" pos="[10,{0,@80,@24" text="again"/>
  <button name="btn_hidden" pos="10,50,@60,@24" visible="0" text="hidden"/>
  <button name="btn_ok" id="IDOK" pos="10,80,@60,@24" focusable="tab" text="OK"/>
  <button name="btn_off" pos="[10,{0,@60,@24" enable="0" text="off"/>
  <button name="btn_no" id="IDCANCEL" pos="[10,{0,@60,@24" focusable="tab" text="Cancel"/>
</root></SOUI>)";

QString FocusedName() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* control = qobject_cast<SWindow*>(w)) return control->GetName();
    return QStringLiteral("<none>");
}

struct DialogGuard {
    ~DialogGuard() { stest::SetModalResponder(nullptr); }
};

TEST(FocusChain, TabSkipsHiddenAndDisabledControlsAndWraps) {
    TestApp();
    DialogGuard guard;
    SHostDialog dialog;
    ASSERT_TRUE(dialog.CreateFromXml(kDialog));
    QStringList visited, back;
    stest::SetModalResponder([&](SHostDialog& d) {
        for (int i = 0; i < 5; ++i) {
            stest::KeyClick(&d, Qt::Key_Tab);
            visited << FocusedName();
        }
        for (int i = 0; i < 2; ++i) {
            stest::KeyClick(&d, Qt::Key_Tab, Qt::ShiftModifier);
            back << FocusedName();
        }
        d.EndDialog(swm::IdClose);
    });
    dialog.DoModal();
    EXPECT_EQ(visited, (QStringList{"edit_name", "chk_again", "btn_ok", "btn_no", "edit_name"}));
    EXPECT_EQ(back, (QStringList{"btn_no", "btn_ok"}));
}

TEST(FocusChain, DialogKeysStillWorkWithAControlFocused) {
    TestApp();
    DialogGuard guard;
    struct Case {
        int tabs;  // to the control that holds the focus
        const char* focused;
        Qt::Key key;
        int expected;
    };
    for (const Case c : {Case{1, "edit_name", Qt::Key_Return, swm::IdOk},
                         Case{1, "edit_name", Qt::Key_Escape, swm::IdCancel},
                         Case{3, "btn_ok", Qt::Key_Escape, swm::IdCancel},
                         Case{4, "btn_no", Qt::Key_Return, swm::IdCancel},
                         Case{3, "btn_ok", Qt::Key_Space, swm::IdOk}}) {
        SCOPED_TRACE(c.focused);
        SHostDialog dialog;
        ASSERT_TRUE(dialog.CreateFromXml(kDialog));
        // Whether one of the dialog's buttons ended it (the key was heard).
        bool ended = false;
        for (const char* name : {"btn_ok", "btn_no"})
            dialog.FindChildByName(QString::fromLatin1(name))
                ->SubscribeEvent(sevt::Command, [&ended](EventArgs&) {
                    ended = true;
                    return false;
                });
        QString typed;
        stest::SetModalResponder([&](SHostDialog& d) {
            for (int i = 0; i < c.tabs; ++i) stest::KeyClick(&d, Qt::Key_Tab);
            EXPECT_EQ(FocusedName(), QString::fromLatin1(c.focused));
            if (c.tabs == 1) {
                // The field takes the typing.
                stest::KeyClick(&d, Qt::Key_A);
                stest::KeyClick(&d, Qt::Key_B);
                typed = d.FindChildByName2<SEdit>(QStringLiteral("edit_name"))->GetWindowText();
            }
            stest::KeyClick(&d, c.key);
            if (!ended) d.EndDialog(swm::IdClose);  // the key did nothing
        });
        EXPECT_EQ(dialog.DoModal(), c.expected);
        if (c.tabs == 1) EXPECT_EQ(typed, QStringLiteral("ab"));
    }
}

}  // namespace
