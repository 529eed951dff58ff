/*
 * Tests the image item list: reads and writes go through copies, bad indexes change nothing, and
 * removing or clearing entries deletes their working files. The fixture points XDG_DATA_HOME at
 * its own temporary folder for its lifetime and creates Kestrune/temp/sub, Kestrune/zip and
 * Kestrune/dng there. File writes a file relative to the Kestrune folder and returns its path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/CImgItemList.h"
#include "platform/CAppPath.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

namespace {

ImgItem Item(const std::wstring& src) {
    ImgItem item;
    item.srcPath = src;
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole string becomes the
    // file name.
    item.fileName = src.substr(src.rfind(L'/') + 1);
    // A nonzero width makes a stored item distinguishable from the empty item the list returns.
    item.width = 10;
    return item;
}

// Matches a default ImgItem, which is what the list hands back for an unknown path or a bad index.
bool IsEmptyItem(const ImgItem& item) {
    return item.srcPath.empty() && item.fileName.empty() && item.width == 0 && !item.loaded &&
           item.thumb == nullptr;
}

// A data folder of our own with temp/, zip/ and dng/.
class CImgItemListTest : public testing::Test {
protected:
    // Members are built in declaration order: m_data exists before m_env reads its path, and
    // m_list is built after the variable is set and destroyed before it is restored.
    CImgItemListTest() : m_env("XDG_DATA_HOME", m_data.path().string()) {
        for (const char* sub : {"Kestrune/temp/sub", "Kestrune/zip", "Kestrune/dng"})
            fs::create_directories(m_data / sub);
    }
    fs::path File(const std::string& relative, const std::string& bytes = "x") {
        const fs::path path = m_data / "Kestrune" / relative;
        WriteBytes(path, bytes);
        return path;
    }

    TempFolder m_data;
    ScopedEnv m_env;
    CImgItemList m_list;
};

}  // namespace

TEST_F(CImgItemListTest, OperationsHandOutCopies) {
    m_list.Add(Item(L"/p/a.jpg"));
    m_list.Add(Item(L"/p/b.jpg"));
    EXPECT_EQ(m_list.Count(), 2);
    EXPECT_EQ(m_list.IndexOf(L"/p/b.jpg"), 1);
    EXPECT_EQ(m_list.IndexOf(L"/p/B.jpg"), -1);  // exact, case-sensitive
    EXPECT_TRUE(IsEmptyItem(m_list.Find(L"/p/none.jpg")));

    ImgItem copy = m_list.At(0);
    copy.width = 99;
    EXPECT_EQ(m_list.At(0).width, 10u);
    // SetAt returns the item as stored, and Find confirms the change reached the list.
    const ImgItem stored = m_list.SetAt(0, copy);
    EXPECT_EQ(stored.width, 99u);
    EXPECT_EQ(m_list.Find(L"/p/a.jpg").width, 99u);
}

TEST_F(CImgItemListTest, OutOfRangeIndexesChangeNothing) {
    const fs::path thumb = File("temp/0.png");
    ImgItem item = Item(L"/p/a.jpg");
    item.thumbPath = thumb.wstring();
    m_list.Add(item);
    // Negative, one past the end and far past the end must all return the empty item and must not
    // remove or overwrite anything.
    for (int index : {-1, 1, 100}) {
        EXPECT_TRUE(IsEmptyItem(m_list.At(index))) << index;
        EXPECT_TRUE(IsEmptyItem(m_list.SetAt(index, Item(L"/p/z.jpg")))) << index;
        m_list.RemoveAt(index);
    }
    EXPECT_EQ(m_list.Count(), 1);
    EXPECT_EQ(m_list.At(0).srcPath, L"/p/a.jpg");
    EXPECT_EQ(m_list.IndexOf(L"/p/z.jpg"), -1);
    // The thumbnail of the untouched entry survives every out-of-range RemoveAt.
    EXPECT_TRUE(fs::exists(thumb));
}

TEST_F(CImgItemListTest, RemoveAtDeletesTheEntrysFilesAndClosesTheGap) {
    ImgItem item = Item(L"/p/b.nef");
    item.tempCopyPath = File("temp/1.nef").wstring();
    item.thumbPath = File("temp/2.png").wstring();
    item.previewPath = (m_data / "Kestrune/temp/3.png").wstring();  // never written: ignored
    item.rawPngPath = File("dng/4.png").wstring();
    const fs::path other = File("temp/5.png");
    m_list.Add(Item(L"/p/a.jpg"));
    m_list.Add(item);
    m_list.Add(Item(L"/p/c.jpg"));

    // Removing the middle entry shifts c.jpg from index 2 to index 1.
    m_list.RemoveAt(1);
    EXPECT_EQ(m_list.Count(), 2);
    EXPECT_EQ(m_list.At(1).srcPath, L"/p/c.jpg");
    for (const std::wstring& path : {item.tempCopyPath, item.thumbPath, item.rawPngPath})
        EXPECT_FALSE(fs::exists(path));
    // A file in temp that belongs to no entry is left in place.
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(CImgItemListTest, ClearAllEmptiesTempAndZipOnlyWhenThereAreEntries) {
    const fs::path temp = File("temp/0.png");
    const fs::path zip = File("zip/1.jpg");
    const fs::path nested = File("temp/sub/2.png");
    const fs::path dng = File("dng/3.png");

    m_list.ClearAll();  // empty list: nothing deleted
    EXPECT_TRUE(fs::exists(temp));
    EXPECT_TRUE(fs::exists(zip));

    m_list.Add(Item(L"/p/a.jpg"));
    // With one entry present, ClearAll empties the list and deletes the top-level files of temp
    // and zip.
    m_list.ClearAll();
    EXPECT_EQ(m_list.Count(), 0);
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(zip));
    // Files in temp's subfolder and in dng are kept.
    EXPECT_TRUE(fs::exists(nested));
    EXPECT_TRUE(fs::exists(dng));
}
