// The disk-space warning: the exact boundary of its arithmetic, the mount
// point it names, and silence when the query fails.

#include "app/startup/CDiskSpaceCheck.h"
#include "tests/app/startup/StartupTestSupport.h"

namespace {

// IsLow holds for 3'183'476'735 bytes and not for one byte more, so these two cases pin the bound
// to a single byte. Zero free space also counts as low.
TEST(CDiskSpaceCheck, BoundaryOfTheProductsArithmetic) {
    const std::pair<std::uint64_t, bool> cases[] = {
        {0, true},
        {3'183'476'735ull, true},
        {3'183'476'736ull, false},
        {100ull << 30, false},
    };
    for (const auto& [free, low] : cases) EXPECT_EQ(CDiskSpaceCheck::IsLow(free), low) << free;
}

TEST(CDiskSpaceCheck, MountPointIsWhereTheDeviceChanges) {
    // A path deep inside /proc resolves to /proc, and "/" is its own mount point.
    EXPECT_EQ(CDiskSpaceCheck::MountPointOf(L"/proc/self/status"), L"/proc");
    EXPECT_EQ(CDiskSpaceCheck::MountPointOf(L"/"), L"/");
}

TEST(CDiskSpaceCheck, RealQueryAnswersForAnExistingFolderAndItsMissingChild) {
    EXPECT_TRUE(QueryFreeBytes(L"/tmp").has_value());
    // A folder that does not exist yet must still get a value, not nullopt.
    EXPECT_TRUE(QueryFreeBytes(L"/tmp/no/such/folder/yet").has_value());
}

class CDiskSpaceCheckRun : public StartupTest {};

TEST_F(CDiskSpaceCheckRun, WarnsOnlyWhenLowAndNeverWhenTheQueryFails) {
    int tips = 0;
    QString tip, describe;
    stest::SetModalResponder([&](SHostDialog& d) {
        ++tips;
        tip = d.FindChildByName("txt_tip")->GetWindowText();
        describe = d.FindChildByName("txt_describe")->GetWindowText();
        d.EndDialog(1);
    });
    // The query ignores the path it is given and returns the fixed value, so Run's result depends
    // only on that number.
    auto answer = [](std::optional<std::uint64_t> free) {
        return CDiskSpaceCheck([free](const std::wstring&) { return free; });
    };
    // A failed query and the smallest not-low value both return false and open no dialog. One byte
    // less returns true and opens exactly one dialog, which names /proc, the mount point of the
    // path passed.
    EXPECT_FALSE(answer(std::nullopt).Run(L"/proc/self/"));
    EXPECT_FALSE(answer(3'183'476'736ull).Run(L"/proc/self/"));
    EXPECT_EQ(tips, 0);
    EXPECT_TRUE(answer(3'183'476'735ull).Run(L"/proc/self/"));
    EXPECT_EQ(tips, 1);
    EXPECT_EQ(tip, "磁盘( /proc )剩余空间过小！");
    EXPECT_EQ(describe, "请及时清理磁盘( /proc )，避免影响程序的正常运行!");
}

}  // namespace
