// The tip dialog: which lines and buttons show, how it grows and aligns, and
// the result of each button.

#include <QFontMetrics>

#include "batch/ui/SDlgTip.h"
#include "tests/batch/ui/DialogTestApp.h"

namespace {

// Snapshot of a shown tip dialog: its size and the screen rectangles of its named children, which
// the tests read as hidden when empty; lineCount is filled only after DoModal returns.
struct Shown {
    QSize size;
    QRect tip, describe, content, ok, no, text;
    int lineCount = 0;
};

// Runs the dialog, looks at it once it is shown, and closes it.
Shown ShowAndLook(SDlgTip& dlg) {
    Shown shown;
    // The responder runs inside DoModal while the dialog is shown, so the layout it records is
    // final; ending with IdClose lets DoModal return.
    stest::SetModalResponder([&](SHostDialog& d) {
        shown.size = d.size();
        auto rect = [&](const char* name) { return d.FindChildByName(name)->GetWindowRect(); };
        shown.tip = rect("txt_tip");
        shown.describe = rect("txt_describe");
        shown.content = rect("txt_content");
        shown.ok = rect("btn_ok");
        shown.no = rect("btn_no");
        shown.text = rect("win_txt");
        d.EndDialog(swm::IdClose);
    });
    dlg.DoModal();
    shown.lineCount = dlg.lineCount();
    return shown;
}

class SDlgTipTest : public DialogTest {};

TEST_F(SDlgTipTest, LinesButtonsAndGrowthFollowTheTexts) {
    struct Case {
        const wchar_t* tip;
        const wchar_t* describe;
        const wchar_t* content;
        const wchar_t* cancel;
        int lines;
    };
    // Each case's expected line count is the number of non-empty texts among tip, describe and
    // content.
    const Case cases[] = {
        {L"请添加支持的文件格式！", L"", L"", L"取消", 1},
        {L"请添加支持的文件格式！", L"", L"", L"", 1},
        {L"当前有图片正在转换，", L"是否停止转换？", L"", L"取消", 2},
        {L"该目录下有3个不支持的文件！", L"其余图片已添加到列表。", L"tiff, psd", L"取消", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        SDlgTip dlg(L"提示", c.tip, c.describe, c.content, L"", L"确定", c.cancel);
        const Shown shown = ShowAndLook(dlg);
        EXPECT_EQ(shown.lineCount, c.lines);
        // Width stays at 380 and each extra line adds 24: three lines give 190 + 2 * 24 = 238.
        EXPECT_EQ(shown.size, QSize(380, 190 + 24 * (c.lines - 1)));
        EXPECT_EQ(shown.describe.isEmpty(), *c.describe == 0);
        EXPECT_EQ(shown.content.isEmpty(), *c.content == 0);

        // One line is centred in the text column, several start at its left.
        const int tipLeft = shown.tip.left() - shown.text.left();
        // The tolerance of 1 allows for the halving of an odd width difference.
        if (c.lines == 1)
            EXPECT_NEAR(tipLeft, (shown.text.width() - shown.tip.width()) / 2, 1);
        else
            EXPECT_EQ(tipLeft, 0);

        // Without a cancel text only OK shows, at the right; otherwise OK
        // sits left of cancel, both at the right end.
        EXPECT_FALSE(shown.ok.isEmpty());
        if (*c.cancel == 0) {
            EXPECT_TRUE(shown.no.isEmpty());
            // With a width of 380, OK must start right of 190.
            EXPECT_GT(shown.ok.left(), shown.size.width() / 2);
        } else {
            EXPECT_FALSE(shown.no.isEmpty());
            EXPECT_LT(shown.ok.right(), shown.no.left());
            EXPECT_GT(shown.no.left(), shown.size.width() / 2);
        }
    }
}

TEST_F(SDlgTipTest, ButtonsFitTheirTextMeasuredWithTheirFont) {
    SDlgTip dlg(L"提示", L"确定删除吗？", L"", L"", L"", L"立即删除全部", L"取消");
    QSize okSize, fitted;
    stest::SetModalResponder([&](SHostDialog& d) {
        SWindow* ok = d.FindChildByName("btn_ok");
        okSize = ok->GetWindowRect().size();
        const QFontMetrics metrics(ok->GetFont());
        // The expected button size is the text's advance plus 36 and the font's height plus 8,
        // measured with the button's own font.
        fitted = QSize(metrics.horizontalAdvance("立即删除全部") + 36, metrics.height() + 8);
        d.EndDialog(1);
    });
    dlg.DoModal();
    EXPECT_EQ(okSize, fitted);
}

TEST_F(SDlgTipTest, TextWiderThanTheDialogWidensIt) {
    const std::wstring wide(40, L'宽');
    SDlgTip dlg(L"提示", L"短", wide, L"", L"", L"确定", L"取消");
    int expected = 0;
    stest::SetModalResponder([&](SHostDialog& d) {
        // The expected width is the describe line's advance in its own font plus 90; forty wide
        // characters push it past 380.
        expected = QFontMetrics(d.FindChildByName("txt_describe")->GetFont())
                       .horizontalAdvance(QString::fromStdWString(wide)) +
                   90;
        d.EndDialog(1);
    });
    dlg.DoModal();
    EXPECT_GT(expected, 380);
    EXPECT_EQ(dlg.width(), expected);
    // Tip and describe make two lines, so the height is 190 + 24.
    EXPECT_EQ(dlg.height(), 190 + 24);
}

TEST_F(SDlgTipTest, EachButtonEndsWithItsCode) {
    // OK ends with 1, cancel with 2 and the close button with 8.
    const std::pair<const char*, int> buttons[] = {{"btn_ok", 1}, {"btn_no", 2}, {"btn_close", 8}};
    for (const auto& [name, code] : buttons) {
        stest::SetModalResponder([name](SHostDialog& d) { stest::FireEvent(d, name); });
        SDlgTip dlg(L"提示", L"是否继续？", L"", L"", L"", L"确定", L"取消");
        EXPECT_EQ(dlg.DoModal(), code) << name;
    }
    stest::SetModalResponder([](SHostDialog& d) { stest::FireEvent(d, "btn_no"); });
    // ShowTip with no owner and a single text also returns 2 when cancel is pressed.
    EXPECT_EQ(ShowTip(nullptr, L"是否继续？"), 2);
}

}  // namespace
