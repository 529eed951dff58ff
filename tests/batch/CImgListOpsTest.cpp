#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "base/FilePath.h"
#include "batch/BuildItem.h"
#include "batch/CBatchRun.h"
#include "engine/CImgProcessor.h"
#include "tests/batch/ListFixture.h"

using namespace listtest;

namespace {

class CImgListOpsTest : public ListFixture {
protected:
    // Waits for the queued loads (and the estimates they start).
    void Settle() {
        ASSERT_TRUE(window_->Pump([&] { return QueueIdle(); }));
        ASSERT_TRUE(window_->Pump([&] { return !estimator_->IsEstimating(); }));
    }
};

int Number(const std::wstring& path) {
    return std::stoi(Unicode2Utf8(CAppPath::GetBaseName(path)));
}

}  // namespace

TEST(BuildItem, TakesTempNumbersInTheOrderPreviewThumbnailWorkingCopy) {
    const ImgItem item = BuildItem(L"/photos/Photo.BMP", L"/data/temp/");
    ASSERT_TRUE(item.supported);
    EXPECT_EQ(item.fileName, L"Photo.BMP");
    EXPECT_EQ(item.ext, L"bmp");
    EXPECT_EQ(item.addedPath, L"/photos/Photo.BMP");
    const int first = Number(item.previewPath);
    EXPECT_EQ(item.previewPath, L"/data/temp/" + std::to_wstring(first) + L".png");
    EXPECT_EQ(item.thumbPath, L"/data/temp/" + std::to_wstring(first + 1) + L".png");
    EXPECT_EQ(item.tempCopyPath, L"/data/temp/" + std::to_wstring(first + 2) + L".bmp");
    EXPECT_TRUE(item.rawPngPath.empty());

    const ImgItem raw = BuildItem(L"/photos/shot.nef", L"/data/temp/");
    EXPECT_EQ(raw.rawPngPath,
              CAppPath::GetDngDir() + std::to_wstring(Number(raw.tempCopyPath) + 1) + L".png");

    const ImgItem text = BuildItem(L"/photos/notes.txt", L"/data/temp/");
    EXPECT_FALSE(text.supported);
    EXPECT_EQ(text.fileName, L"notes.txt");
    EXPECT_TRUE(text.srcPath.empty());
}

TEST_F(CImgListOpsTest, AddingTheSamePathTwiceKeepsOneEntryAndSelectsIt) {
    MakeImage(Src("a.jpg"));
    MakeImage(Src("b.png"));
    EXPECT_TRUE(ops_->AddFile(WSrc("a.jpg")));
    EXPECT_TRUE(ops_->AddFile(WSrc("b.png")));
    EXPECT_EQ(window_->selected, 1);
    EXPECT_EQ(window_->page, MainPage::Operation);

    EXPECT_TRUE(ops_->AddFile(WSrc("a.jpg")));
    EXPECT_EQ(list_.Count(), 2);
    EXPECT_EQ(window_->selected, 0);
    EXPECT_EQ(events_->GetSnapshot().srcPath, WSrc("a.jpg"));
    Settle();
    ExpectAligned();
    EXPECT_TRUE(window_->rows[0].loaded);
    EXPECT_TRUE(window_->rows[1].loaded);
}

TEST_F(CImgListOpsTest, ACameraRawEntryIsStillFoundAfterItsPathBecameTheConvertedPng) {
    const std::wstring raw = WSrc("shot.nef");
    ImgItem entry = BuildItem(raw, CAppPath::GetTempDir());
    // As after a successful load: the entry now names its converted PNG.
    entry.srcPath = entry.rawPngPath;
    entry.loaded = true;
    list_.Add(entry);
    estimator_->Add(BuildItem(raw, CAppPath::GetTempDir()));
    window_->AddRow(entry.rawPngPath, entry);

    EXPECT_TRUE(ops_->AddFile(raw));
    EXPECT_EQ(list_.Count(), 1);
    EXPECT_EQ(window_->selected, 0);
}

TEST_F(CImgListOpsTest, ACameraRawRowIsKeyedByItsConvertedPng) {
    ops_->AddFile(WSrc("shot.nef"));  // not a real raw file: its load fails later
    ASSERT_EQ(window_->rows.size(), 1u);
    EXPECT_EQ(window_->rows[0].key, list_.At(0).rawPngPath);
    Settle();
}

TEST_F(CImgListOpsTest, AFailedLoadRemovesEntryTaskAndRowTogether) {
    // Among good pictures: a camera-raw file that cannot be converted (its
    // row is keyed by the PNG it never got) and a JPEG that is text.
    MakeImage(Src("a.jpg"));
    std::ofstream(Src("bad.nef")) << "not a raw file";
    MakeImage(Src("c.png"));
    std::ofstream(Src("d.jpg")) << "not a JPEG either";
    MakeImage(Src("e.jpg"));
    for (const char* name : {"a.jpg", "bad.nef", "c.png", "d.jpg", "e.jpg"})
        ASSERT_TRUE(ops_->AddFile(WSrc(name)));
    EXPECT_EQ(window_->rows.size(), 5u);

    Settle();

    ExpectAligned();
    ASSERT_EQ(list_.Count(), 3);
    EXPECT_EQ(list_.At(0).fileName, L"a.jpg");
    EXPECT_EQ(list_.At(1).fileName, L"c.png");
    EXPECT_EQ(list_.At(2).fileName, L"e.jpg");
    for (const auto& row : window_->rows) EXPECT_TRUE(row.loaded);
    EXPECT_EQ(errors_.size(), 2u);
    EXPECT_EQ(errors_[0], L"NEF格式读取失败！");
    // Loads ran in the order of addition, one event done after each.
    ASSERT_EQ(loadedMessages_.size(), 5u);
    EXPECT_EQ(loadedMessages_[1], std::make_pair(WSrc("bad.nef"), false));
    EXPECT_EQ(std::count(eventsDone_.begin(), eventsDone_.end(), EventKind::Load), 5);
    // Every remaining row got its estimate at the row's own index.
    ASSERT_TRUE(window_->Pump([&] { return AllEstimated(); }));
    // Real estimates, not the source's size (what an entry measured before it
    // was loaded would get).
    for (int i = 0; i < list_.Count(); ++i) {
        EXPECT_GT(window_->rows[i].size, 0) << i;
        EXPECT_LT(window_->rows[i].size, static_cast<int64_t>(list_.At(i).fileSize)) << i;
    }
}

TEST_F(CImgListOpsTest, RemovingRowsMovesTheSelectionAndEmptiesThePage) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
        MakeImage(Src(name));
        ops_->AddFile(WSrc(name));
    }
    Settle();
    const std::wstring thumb = list_.At(2).thumbPath;
    ASSERT_TRUE(fs::exists(Unicode2Utf8(thumb)));

    // The selected last row goes: the new last row is selected.
    ASSERT_EQ(window_->selected, 2);
    ops_->RemoveItem(2);
    EXPECT_EQ(window_->selected, 1);
    EXPECT_EQ(events_->GetSnapshot().srcPath, WSrc("b.jpg"));
    EXPECT_FALSE(fs::exists(Unicode2Utf8(thumb)));
    ExpectAligned();

    ops_->RemoveItem(0);
    EXPECT_EQ(window_->selected, 0);
    EXPECT_EQ(list_.At(0).fileName, L"b.jpg");
    ops_->RemoveItem(5);  // out of range: nothing
    EXPECT_EQ(list_.Count(), 1);
    ops_->RemoveItem(0);
    EXPECT_EQ(window_->page, MainPage::Empty);
    ExpectAligned();
    EXPECT_TRUE(fs::exists(Src("a.jpg")));  // sources are never touched

    // A removed file is no duplicate: it can be added again.
    EXPECT_TRUE(ops_->AddFile(WSrc("c.jpg")));
    EXPECT_EQ(list_.Count(), 1);
    EXPECT_EQ(window_->page, MainPage::Operation);
    Settle();
    ExpectAligned();
}

TEST_F(CImgListOpsTest, ScanFolderCountsPlainFilesAndSurvivesLinksAndSpecialFiles) {
    const fs::path top = Src("top");
    fs::create_directories(top / "nested" / "deeper");
    MakeImage(top / "one.jpg");
    MakeImage(top / "two.png");
    MakeImage(top / "nested" / "three.bmp");
    std::ofstream(top / "readme.txt") << "text";
    std::ofstream(top / "nested" / "deeper" / "list.csv") << "a,b";
    // A FIFO with a picture's name (opening it would wait for a writer), a
    // socket, a dangling link, a link back to an ancestor, a link to a file.
    ASSERT_EQ(mkfifo((top / "pipe.jpg").c_str(), 0600), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (top / "s.png").string();
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), addr.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink(top / "missing.jpg", top / "dangling.jpg");
    fs::create_directory_symlink(top, top / "nested" / "deeper" / "loop");
    fs::create_symlink(top / "one.jpg", top / "nested" / "alias.jpg");

    ops_->unsupportedCount = 0;
    // one, two, readme, three, alias, list.csv; the loop adds nothing more.
    EXPECT_EQ(ops_->ScanFolder(top.wstring()), 6);
    EXPECT_EQ(ops_->unsupportedCount, 2);
    EXPECT_EQ(list_.Count(), 4);
    EXPECT_GE(list_.IndexOf((top / "nested" / "alias.jpg").wstring()), 0);
    EXPECT_LT(list_.IndexOf((top / "pipe.jpg").wstring()), 0);
    Settle();
    close(sock);
    ExpectAligned();
    EXPECT_EQ(list_.Count(), 4);
    EXPECT_EQ(ops_->ScanFolder((tmp_ / "no-such-folder").wstring()), 0);
}

// kestrune-cli lists a folder in byte order of the names; the window must
// give the same order whatever order the file system returns.
TEST_F(CImgListOpsTest, ScanFolderAddsInByteOrderOfTheNames) {
    const fs::path top = Src("order");
    fs::create_directories(top / "m");
    for (const char* name :
         {"b.jpg", "\xc3\xa4.jpg", "a.jpg", "m/z.jpg", "m/c.jpg", "C.jpg", "a0.jpg"})
        std::ofstream(top / name) << "x";
    EXPECT_EQ(ops_->ScanFolder(top.wstring()), 7);
    std::vector<std::string> order;
    for (int i = 0; i < list_.Count(); ++i)
        order.push_back(Unicode2Utf8(list_.At(i).srcPath).substr(top.string().size() + 1));
    EXPECT_EQ(order, (std::vector<std::string>{"C.jpg", "a.jpg", "a0.jpg", "b.jpg", "m/c.jpg",
                                               "m/z.jpg", "\xc3\xa4.jpg"}));
}

// A name that is not valid UTF-8 (a Latin-1 e-acute) and a link to a picture
// are scanned, loaded and compressed like any other: the link is sized by the
// picture it points to, and each output takes the name kestrune-cli gives it
// (stray bytes as \xNN).
TEST_F(CImgListOpsTest, ForeignNamesAndLinksAreScannedLoadedAndCompressed) {
    const fs::path top = Src("foreign");
    fs::create_directories(top / "real");
    MakeImage(top / "caf\xE9.jpg", 400, 300);
    MakeImage(top / "real" / "photo.jpg", 400, 300, "navy");
    fs::create_symlink(top / "real" / "photo.jpg", top / "link.jpg");

    ops_->unsupportedCount = 0;
    EXPECT_EQ(ops_->ScanFolder(top.wstring()), 3);
    EXPECT_EQ(ops_->unsupportedCount, 0);
    ASSERT_EQ(list_.Count(), 3);
    Settle();
    ASSERT_EQ(list_.Count(), 3);

    CImgProcessor processor;
    processor.itemList = &list_;
    processor.running = true;
    const struct {
        std::string source;  // relative to top, as bytes
        std::string sizedBy;
        std::string output;
    } cases[] = {
        {"caf\xE9.jpg", "caf\xE9.jpg", "caf\\xE9.jpg"},
        {"link.jpg", "real/photo.jpg", "link.jpg"},
        {"real/photo.jpg", "real/photo.jpg", "photo.jpg"},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].output);
        const ImgItem entry = list_.At(i);
        EXPECT_EQ(FilePath::FromWide(entry.srcPath).Bytes(), (top / cases[i].source).string());
        ASSERT_TRUE(entry.loaded);
        EXPECT_EQ(entry.fileSize, fs::file_size(top / cases[i].sizedBy));
        const BatchImageResult result = RunBatchImage(i, settings_, list_, processor, nullptr);
        ASSERT_TRUE(result.ok) << Unicode2Utf8(result.error);
        EXPECT_LT(result.outSize, entry.fileSize);
        const fs::path out = FilePath::FromWide(result.outPath).Bytes();
        EXPECT_EQ(out.filename().string(), cases[i].output);
        EXPECT_EQ(fs::file_size(out), result.outSize);
    }
}

TEST_F(CImgListOpsTest, TheAddGesturesReportAsTheyCount) {
    const fs::path images = Src("images");
    const fs::path texts = Src("texts");
    const fs::path empty = Src("empty");
    fs::create_directories(images);
    fs::create_directories(texts);
    fs::create_directories(empty);
    for (const char* name : {"p1.jpg", "p2.png", "p3.gif"}) MakeImage(images / name);
    std::ofstream(images / "a.txt") << "x";
    std::ofstream(images / "b.doc") << "x";
    std::ofstream(texts / "c.txt") << "x";
    MakeImage(Src("single.jpg"));
    std::ofstream(Src("notes.txt")) << "x";
    std::ofstream(Src("archive.zip")) << "x";

    struct Case {
        const char* gesture;
        std::vector<fs::path> paths;
        std::wstring report;
    };
    const std::vector<Case> cases = {
        {"files", {Src("single.jpg")}, L""},
        {"files",
         {Src("single.jpg"), Src("notes.txt"), Src("archive.zip")},
         L"有2个不支持的文件格式无法载入！"},
        {"folders", {images}, L"选中的文件夹中有2个不支持的文件！"},
        {"folders", {texts}, L"文件夹中没有可支持的图片格式！"},
        {"folders", {empty}, L"文件夹中没有可支持的图片格式！"},
        {"folders", {texts, images}, L"选中的文件夹中有3个不支持的文件！"},
        {"drop", {Src("notes.txt")}, L"请添加支持的文件格式！"},
        {"drop", {Src("single.jpg"), Src("notes.txt")}, L""},
        {"drop", {images}, L"该目录下有2个不支持的文件！"},
        {"drop", {empty}, L"请添加支持的文件格式！"},
        // The count is set by the last folder, then a file adds to it.
        {"drop", {images, Src("notes.txt")}, L""},
        {"drop", {Src("single.jpg"), empty}, L"请添加支持的文件格式！"},
    };
    for (const Case& c : cases) {
        std::vector<std::wstring> paths;
        for (const fs::path& p : c.paths) paths.push_back(p.wstring());
        const std::string gesture = c.gesture;
        std::wstring report;
        if (gesture == "files") report = ops_->AddPickedFiles(paths);
        if (gesture == "folders") report = ops_->AddPickedFolders(paths);
        if (gesture == "drop") report = ops_->AddDropped(paths);
        EXPECT_EQ(Unicode2Utf8(report), Unicode2Utf8(c.report))
            << gesture << " " << c.paths.front() << " (" << c.paths.size() << " paths)";
    }
    EXPECT_EQ(list_.Count(), 4);  // single.jpg and the three pictures, once each
    Settle();
    ExpectAligned();
}

TEST_F(CImgListOpsTest, ClearingWhileALoadRunsDropsThePendingLoads) {
    for (int i = 0; i < 6; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        MakeImage(Src(name), 400, 300);
        ops_->AddFile(WSrc(name));
    }
    ASSERT_TRUE(events_->IsBusy());  // the first load runs
    events_->PushFront({EventKind::Clear, {}});
    EXPECT_EQ(events_->PendingCount(), 7);

    ASSERT_TRUE(window_->Pump([&] { return QueueIdle(); }));
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_TRUE(window_->rows.empty());
    EXPECT_EQ(estimator_->Count(), 0);
    EXPECT_EQ(window_->page, MainPage::Empty);
    // The running load finished before the clear; no other load started.
    EXPECT_EQ(std::count(eventsDone_.begin(), eventsDone_.end(), EventKind::Load), 1);
    EXPECT_EQ(eventsDone_.back(), EventKind::Clear);
    EXPECT_TRUE(fs::is_empty(Unicode2Utf8(CAppPath::GetTempDir())));
    window_->PumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(loadedMessages_.size(), 1u);
}

TEST_F(CImgListOpsTest, ClosingWhileLoadsArePendingClosesAfterTheCurrentLoad) {
    for (int i = 0; i < 4; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        MakeImage(Src(name));
        ops_->AddFile(WSrc(name));
    }
    events_->PushFront({EventKind::Exit, {}});
    ASSERT_TRUE(window_->Pump([&] { return closeRequests_ == 1; }));
    EXPECT_EQ(events_->PendingCount(), 0);
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(loadedMessages_.size(), 1u);
}
