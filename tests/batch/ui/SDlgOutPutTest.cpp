// The result dialog: the success and failure looks and the result of each
// button.

#include "batch/ui/SDlgOutPut.h"
#include "tests/batch/ui/DialogTestApp.h"

namespace {

class SDlgOutPutTest : public DialogTest {};

TEST_F(SDlgOutPutTest, LooksFollowBatchAndSuccess) {
    struct Case {
        bool batch, success;
        QSize size;
        QString okText;
        QSize okSize;
        bool cancelShown;
        QString icon;
    };
    // Batch success is 330×260. Single results are 360×237, and only failure shows the cancel
    // button and a narrower 80×25 OK button. The title and detail are passed through unchanged in
    // every case.
    const Case cases[] = {
        {true, true, {330, 260}, "前往导出文件位置", {120, 25}, false, "_skin.icon.success"},
        {false, true, {360, 237}, "前往导出文件位置", {120, 25}, false, "_skin.icon.success"},
        {false, false, {360, 237}, "联系客服", {80, 25}, true, "_skin.icon.fail"},
    };
    for (const Case& c : cases) {
        // std::to_string of a bool gives "1" or "0", so a failing batch-failure case would be
        // labelled "10".
        SCOPED_TRACE(std::to_string(c.batch) + std::to_string(c.success));
        SDlgOutPut dlg(L"导出成功", L"成功6个，失败1个", c.batch, c.success);
        stest::SetModalResponder([&](SHostDialog& d) {
            EXPECT_EQ(d.size(), c.size);
            SWindow* ok = d.FindChildByName("btn_dir_ok");
            EXPECT_EQ(ok->GetWindowText(), c.okText);
            EXPECT_EQ(ok->GetWindowRect().size(), c.okSize);
            EXPECT_EQ(d.FindChildByName("btn_dir_cancel")->isVisible(), c.cancelShown);
            EXPECT_EQ(d.FindChildByName("img_skin")->GetSkin()->GetName(), c.icon);
            EXPECT_EQ(d.FindChildByName("flush_str1")->GetWindowText(), "导出成功");
            EXPECT_EQ(d.FindChildByName("flush_str2")->GetWindowText(), "成功6个，失败1个");
            d.EndDialog(swm::IdClose);
        });
        dlg.DoModal();
    }
}

// The sizes line shows under the detail when a run wrote anything, in both
// sizes of the dialog, and is not shown otherwise.
TEST_F(SDlgOutPutTest, SizesLineShowsOnlyWhenGiven) {
    struct Case {
        bool batch;
        std::wstring detail, total;
    };
    // The second case has an empty detail, and the third has no total, so its line must be hidden
    // and empty.
    const Case cases[] = {
        {true, L"成功2个，失败0个", L"4.0 MB → 1.0 MB（−75%）"},
        {false, L"", L"3.4 MB → 612.0 KB（−82%）"},
        {true, L"成功0个，失败2个", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batch);
        SDlgOutPut dlg(L"导出成功", c.detail, c.batch, true);
        dlg.SetTotal(c.total);
        stest::SetModalResponder([&](SHostDialog& d) {
            SWindow* line = d.FindChildByName("flush_str3");
            EXPECT_EQ(line->IsVisible(), !c.total.empty());
            EXPECT_EQ(line->GetWindowText(), QString::fromStdWString(c.total));
            if (!c.total.empty()) {
                // Whole, below the title and the detail, above the buttons.
                const QRect at = line->GetWindowRect();
                EXPECT_GT(at.height(), 10);
                EXPECT_GE(at.top(), d.FindChildByName("flush_str1")->GetWindowRect().bottom());
                EXPECT_GE(at.top(), d.FindChildByName("flush_str2")->GetWindowRect().bottom());
                EXPECT_LE(at.bottom(), d.FindChildByName("btn_dir_ok")->GetWindowRect().top());
            }
            d.EndDialog(swm::IdClose);
        });
        dlg.DoModal();
    }
}

TEST_F(SDlgOutPutTest, EachButtonEndsWithItsCode) {
    // OK ends with 1, cancel with 2 and close with 8. Each pass installs a new responder,
    // replacing the previous one, before DoModal runs.
    const std::pair<const char*, int> buttons[] = {
        {"btn_dir_ok", 1}, {"btn_dir_cancel", 2}, {"btn_close", 8}};
    for (const auto& [name, code] : buttons) {
        stest::SetModalResponder([name](SHostDialog& d) { stest::FireEvent(d, name); });
        SDlgOutPut dlg(L"导出失败", L"", false, false);
        EXPECT_EQ(dlg.DoModal(), code) << name;
    }
}

}  // namespace
