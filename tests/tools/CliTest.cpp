// kestrune-cli run as a user runs it, over folders of good and of bad files.

#include <Magick++.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <pty.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/JpegCodec.h"
#include "engine/MagickSetup.h"
#include "tests/engine/CameraRawTestDng.h"
#include "tests/engine/LocationFixture.h"
#include "tests/platform/TestEnv.h"
#include "tests/tools/PrivateDataHome.h"
#include "tests/tools/ProgramRun.h"

namespace fs = std::filesystem;

namespace {

const std::string kSub = "Kestrune图片压缩软件";

// Every file under a folder with its bytes, for "nothing changed" checks.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string rel = fs::relative(e.path(), root).string();
        if (e.is_fifo())
            files[rel] = "<fifo>";
        else if (e.is_regular_file())
            files[rel] = programrun::Slurp(e.path().string());
        else
            files[rel] = "<folder>";
    }
    return files;
}

// A PNG whose header declares width x height but that holds no pixels: a
// decoder that trusts the header would try to allocate the whole picture.
std::string PngHeaderOnly(uint32_t width, uint32_t height) {
    auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFF;
        for (unsigned char b : bytes) {
            crc ^= b;
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    auto be32 = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 8), static_cast<char>(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(static_cast<uint32_t>(data.size())) + type + data + be32(crc32(type + data));
    };
    const std::string ihdr = be32(width) + be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IEND", "");
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareProcessForImages();
        ASSERT_TRUE(StartImageLibrary());
        ASSERT_FALSE(tmp_.path().empty());
        dir_ = tmp_.path();
        fs::create_directories(dir_ / "src");
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "home");
    }

    programrun::Outcome Cli(std::vector<std::string> args) {
        args.insert(args.begin(), KESTRUNE_CLI);
        return programrun::Run(args, Env(), dir_.string());
    }
    std::vector<std::string> Env() const {
        return {"XDG_DATA_HOME=" + (dir_ / "data").string(), "HOME=" + (dir_ / "home").string(),
                "XDG_CONFIG_HOME=" + (dir_ / "home" / "config").string()};
    }

    void Image(const fs::path& path, size_t w, size_t h) {
        fs::create_directories(path.parent_path());
        Magick::Image image(Magick::Geometry(w, h), Magick::Color("sienna"));
        image.addNoise(Magick::GaussianNoise);
        image.write(path.string());
    }

    // Snapshot without the journals runs keep beside their outputs.
    static std::map<std::string, std::string> Images(const fs::path& out) {
        std::map<std::string, std::string> files = Snapshot(out);
        std::erase_if(files, [](const auto& file) { return IsJournal(file.first); });
        return files;
    }

    // Starts a run and waits until it has finished `done` more images in `out`
    // and has an image in progress there (an empty reserved name).
    pid_t StartAndWaitInFlight(std::vector<std::string> args, const fs::path& out, int done,
                               const fs::path& scratch) {
        auto count = [&](int& complete, int& empty) {
            complete = empty = 0;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(out / kSub, ec)) {
                if (!e.is_regular_file() || e.path().filename().string().starts_with(".")) continue;
                (fs::file_size(e.path(), ec) > 0 ? complete : empty) += 1;
            }
        };
        int before = 0, complete = 0, empty = 0;
        count(before, empty);
        args.insert(args.begin(), KESTRUNE_CLI);
        fs::create_directories(scratch);
        const pid_t pid = programrun::Start(args, Env(), scratch.string());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            count(complete, empty);
            if (complete >= before + done && empty > 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return pid;
    }

    // Working folders of runs left in the data folder.
    std::vector<std::string> RunFolders() const {
        std::vector<std::string> found;
        for (const auto& e : fs::recursive_directory_iterator(dir_ / "data"))
            if (e.is_directory() && e.path().filename().string().starts_with("cli-"))
                found.push_back(e.path().string());
        return found;
    }

    // Output file names (relative to the output folder), journals aside.
    std::set<std::string> Outputs(const fs::path& out) const {
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(out))
            if (e.is_regular_file() && !IsJournal(e.path()))
                names.insert(fs::relative(e.path(), out).string());
        return names;
    }
    static bool IsJournal(const fs::path& path) {
        return path.filename().string().starts_with(".kestrune-");
    }

    TempFolder tmp_;
    fs::path dir_;
};

}  // namespace

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    const std::string src = (dir_ / "src").string();
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"-l", "101", src},
        {"-l", "five", src},
        {"--level=-1", src},
        {"-j", "0", src},
        {"--jobs", src},
        {"--frobnicate", src},
        {"-o"},
        {"-q"},
    };
    for (const auto& line : lines) {
        const programrun::Outcome outcome = Cli(line);
        EXPECT_EQ(outcome.exitCode, 2) << testing::PrintToString(line);
        EXPECT_NE(outcome.err.find("kestrune-cli: "), std::string::npos);
        EXPECT_TRUE(outcome.out.empty());
    }
    EXPECT_FALSE(fs::exists(dir_ / "home" / "Downloads" / kSub));

    const programrun::Outcome help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: kestrune-cli"), std::string::npos);
    const programrun::Outcome version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, "kestrune-cli 3.4.6\n");
}

// One output per image with the window's names, at one and at two jobs; an
// output that already exists is never overwritten and sources stay as they were.
TEST_F(CliTest, GoodFilesGiveOneOutputEach) {
    Image(dir_ / "src" / "photo.jpg", 400, 300);
    Image(dir_ / "src" / "logo.png", 120, 90);
    Image(dir_ / "src" / "scan.bmp", 200, 100);
    Image(dir_ / "src" / "deeper" / "anim.gif", 64, 64);
    Image(dir_ / "src" / "deeper" / "photo.tif", 100, 100);
    std::ofstream(dir_ / "src" / "readme.txt") << "not an image";
    ASSERT_TRUE(testdng::WriteDng((dir_ / "src" / "deeper" / "camera.nef").string(), 64, 32, 6));
    const auto sourcesBefore = Snapshot(dir_ / "src");

    for (const char* jobs : {"1", "2"}) {
        SCOPED_TRACE(jobs);
        const fs::path out = dir_ / (std::string("out") + jobs);
        fs::create_directories(out / kSub);
        std::ofstream(out / kSub / "photo.jpg") << "an earlier file";

        const programrun::Outcome outcome =
            Cli({"-j", jobs, "--json", "-o", out.string(), (dir_ / "src").string()});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

        const std::set<std::string> expected = {
            kSub + "/photo.jpg",  kSub + "/photo_zip.jpg", kSub + "/photo_zip(0).jpg",
            kSub + "/logo.png",   kSub + "/scan.jpg",      kSub + "/anim.jpg",
            kSub + "/camera.jpg",
        };
        EXPECT_EQ(Outputs(out), expected);
        EXPECT_EQ(programrun::Slurp((out / kSub / "photo.jpg").string()), "an earlier file");
        for (const std::string& name : expected) EXPECT_GT(fs::file_size(out / name), 0u) << name;

        Json::Value summary;
        std::istringstream json(outcome.out);
        ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), json, &summary, nullptr))
            << outcome.out;
        EXPECT_EQ(summary["totals"]["images"].asInt(), 6);
        EXPECT_EQ(summary["totals"]["succeeded"].asInt(), 6);
        EXPECT_EQ(summary["totals"]["unsupported"].asInt(), 1);
        EXPECT_EQ(summary["unsupported"][0].asString(), (dir_ / "src" / "readme.txt").string());
        for (const Json::Value& image : summary["images"]) {
            EXPECT_TRUE(fs::exists(image["output"].asString())) << image["source"].asString();
            // Every output is scored against its source (the camera-raw one
            // against its converted picture).
            ASSERT_TRUE(image["ssim"].isDouble()) << image["source"].asString();
            EXPECT_GT(image["ssim"].asDouble(), 0.0) << image["source"].asString();
            EXPECT_LE(image["ssim"].asDouble(), 1.0) << image["source"].asString();
        }
    }
    EXPECT_EQ(Snapshot(dir_ / "src"), sourcesBefore);
    // The run's working files are gone from the data folder.
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "data"))
        EXPECT_FALSE(e.is_regular_file()) << e.path();
}

// Broken and hostile files fail one by one with a clear line each; the good
// image still comes out, and nothing is written anywhere but the output folder.
TEST_F(CliTest, BrokenAndHostileFilesFailAlone) {
    const fs::path src = dir_ / "src";
    Image(src / "good.jpg", 300, 200);
    {
        const std::string jpeg = programrun::Slurp((src / "good.jpg").string());
        std::ofstream(src / "truncated.jpg", std::ios::binary) << jpeg.substr(0, 150);
    }
    std::ofstream(src / "text-named.jpg") << "Dear reader, this is not a picture.\n";
    std::ofstream(src / "script.png")
        << "push graphic-context\nviewbox 0 0 64 64\n"
           "image over 0,0 0,0 'file:///etc/passwd'\n"
           "image over 0,0 0,0 'https://example.invalid/x.png'\npop graphic-context\n";
    std::ofstream(src / "empty.jpg").close();
    ASSERT_EQ(mkfifo((src / "fifo.png").c_str(), 0600), 0);
    std::ofstream(src / "bad.nef") << "not a raw file";
    std::ofstream(src / "huge.png", std::ios::binary) << PngHeaderOnly(100000, 100000);
    std::ofstream(src / "tall.png", std::ios::binary) << PngHeaderOnly(1, 0x7FFFFFFF);
    {
        // A sound header over pixel data that is no zlib stream: read from
        // its header alone, it fails only when compressed.
        std::string png = PngHeaderOnly(16, 8);
        const std::string iend = png.substr(png.size() - 12);
        png.erase(png.size() - 12);
        png += std::string("\0\0\0\x04IDATjunk\x12\x34\x56\x78", 16) + iend;
        std::ofstream(src / "bad-data.png", std::ios::binary) << png;
    }
    const auto sourcesBefore = Snapshot(src);
    const auto homeBefore = Snapshot(dir_ / "home");

    const fs::path out = dir_ / "out";
    const programrun::Outcome outcome = Cli({"-o", out.string(), src.string()});
    ASSERT_EQ(outcome.exitCode, 1) << outcome.err;

    const std::vector<std::string> bad = {"truncated.jpg", "text-named.jpg", "script.png",
                                          "empty.jpg",     "fifo.png",       "bad.nef",
                                          "huge.png",      "tall.png",       "bad-data.png"};
    const std::vector<std::string> lines = Lines(outcome.err);
    EXPECT_EQ(lines.size(), bad.size()) << outcome.err;
    // Each line says why in a few words, naming the program and the file once.
    auto occurrences = [](const std::string& line, const std::string& what) {
        size_t count = 0;
        for (size_t at = line.find(what); at != std::string::npos; at = line.find(what, at + 1))
            ++count;
        return count;
    };
    for (const std::string& name : bad) {
        const std::string prefix = "kestrune-cli: " + (src / name).string() + ": ";
        int count = 0;
        for (const std::string& line : lines) {
            if (!line.starts_with(prefix) || line.size() <= prefix.size() + 5) continue;
            ++count;
            EXPECT_EQ(occurrences(line, "kestrune-cli"), 1u) << line;
            EXPECT_EQ(occurrences(line, name), 1u) << line;
            EXPECT_EQ(line.find("No image was loaded"), std::string::npos) << line;
            if (name == "huge.png" || name == "tall.png")
                EXPECT_NE(line.find(": image too large"), std::string::npos) << line;
        }
        EXPECT_EQ(count, 1) << name << "\n" << outcome.err;
    }
    EXPECT_EQ(Outputs(out), std::set<std::string>{kSub + "/good.jpg"});
    EXPECT_EQ(Snapshot(src), sourcesBefore);
    EXPECT_EQ(Snapshot(dir_ / "home"), homeBefore);
    // Only the program's data folder, the output and the test's own files are new.
    std::set<std::string> top;
    for (const auto& e : fs::directory_iterator(dir_)) top.insert(e.path().filename().string());
    EXPECT_EQ(top,
              (std::set<std::string>{"src", "data", "home", "out", "stdout.txt", "stderr.txt"}));
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "data"))
        EXPECT_FALSE(e.is_regular_file()) << e.path();
}

TEST_F(CliTest, NoSupportedImageFails) {
    std::ofstream(dir_ / "src" / "a.txt") << "text";
    const programrun::Outcome outcome =
        Cli({"-o", (dir_ / "out").string(), (dir_ / "src").string(), (dir_ / "missing").string()});
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_NE(outcome.err.find((dir_ / "missing").string() + ": No such file or directory"),
              std::string::npos);
    EXPECT_NE(outcome.err.find("a.txt: unsupported file type, skipped"), std::string::npos);
    // Nothing to compress: no output folder is made.
    EXPECT_FALSE(fs::exists(dir_ / "out"));
}

// Ctrl-C: the image in progress completes, the rest is reported as not
// processed, and the summary is still printed.
TEST_F(CliTest, InterruptStopsAfterTheImageInProgress) {
    constexpr int kImages = 16;
    for (int i = 0; i < kImages; ++i)
        Image(dir_ / "src" / ("img" + std::to_string(i) + ".jpg"), 640, 480);
    const fs::path out = dir_ / "out";
    const pid_t pid = programrun::Start(
        {KESTRUNE_CLI, "-j", "1", "--json", "-o", out.string(), (dir_ / "src").string()}, Env(),
        dir_.string());
    ASSERT_GT(pid, 0);
    // Wait for the first finished output, then interrupt.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto finished = [&] {
        int n = 0;
        if (fs::exists(out / kSub))
            for (const auto& e : fs::directory_iterator(out / kSub))
                n += e.is_regular_file() && !IsJournal(e.path()) && fs::file_size(e.path()) > 0;
        return n;
    };
    while (finished() < 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, SIGINT);
    const programrun::Outcome outcome = programrun::Wait(pid, dir_.string());
    ASSERT_EQ(outcome.exitCode, 1) << outcome.err;

    Json::Value summary;
    std::istringstream json(outcome.out);
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), json, &summary, nullptr))
        << outcome.out;
    EXPECT_TRUE(summary["stopped"].asBool());
    const int succeeded = summary["totals"]["succeeded"].asInt();
    EXPECT_GE(succeeded, 1);
    EXPECT_LT(succeeded, kImages);
    EXPECT_EQ(summary["totals"]["notProcessed"].asInt(), kImages - succeeded);
    // Every image that was started is complete: no empty reservation is left.
    EXPECT_EQ(static_cast<int>(Outputs(out).size()), succeeded);
    EXPECT_EQ(finished(), succeeded);
}

// A small tmpfs mounted for one test (only where the test may mount: as
// root); unmounted when the object goes.
class SmallTmpfs {
public:
    SmallTmpfs(const fs::path& at, const char* options) : at_(at) {
        fs::create_directories(at);
        mounted_ = mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
    }
    ~SmallTmpfs() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;
    bool mounted() const { return mounted_; }

private:
    fs::path at_;
    bool mounted_ = false;
};

// Every failure to write names the source and gives the system's reason.
TEST_F(CliTest, WriteFailuresSayWhy) {
    const std::string src = (dir_ / "src").string() + "/";
    Image(dir_ / "src" / "photo.png", 300, 200);

    // A full disk: the reservation fits, the image does not.
    SmallTmpfs full(dir_ / "full", "size=80k");
    if (full.mounted()) {
        fs::create_directories(dir_ / "full" / kSub);
        std::ofstream(dir_ / "full" / "filler", std::ios::binary) << std::string(70000, 'x');
    }
    SmallTmpfs readOnly(dir_ / "ro", "ro,size=64k");
    fs::create_directories(dir_ / "locked");
    chmod((dir_ / "locked").c_str(), 0555);

    struct Case {
        const char* what;
        bool possible;
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {"full disk",
         full.mounted(),
         {"-o", (dir_ / "full").string(), src + "photo.png"},
         "kestrune-cli: " + src + "photo.png: compression failed: unable to write '" +
             (dir_ / "full" / kSub / "photo.png").string() + "': No space left on device"},
        {"read-only file system",
         readOnly.mounted(),
         {"-o", (dir_ / "ro").string(), src + "photo.png"},
         "kestrune-cli: cannot make " + (dir_ / "ro" / kSub).string() +
             " (Read-only file system): outputs go into " + (dir_ / "ro").string() +
             "\nkestrune-cli: " + src + "photo.png: cannot create the output file " +
             (dir_ / "ro" / "photo.png").string() + ": Read-only file system"},
        {"permission denied",
         geteuid() != 0,
         {"-o", (dir_ / "locked").string(), src + "photo.png"},
         "kestrune-cli: cannot make " + (dir_ / "locked" / kSub).string() +
             " (Permission denied): outputs go into " + (dir_ / "locked").string() +
             "\nkestrune-cli: " + src + "photo.png: cannot create the output file " +
             (dir_ / "locked" / "photo.png").string() + ": Permission denied"},
    };
    for (const Case& k : cases) {
        if (!k.possible) continue;
        const programrun::Outcome outcome = Cli(k.args);
        EXPECT_EQ(outcome.exitCode, 1) << k.what;
        EXPECT_EQ(outcome.err, k.expected + "\n") << k.what;
    }
    chmod((dir_ / "locked").c_str(), 0755);
}

// On a terminal each image's line comes as the image is finished, above the
// progress line, not all at the end.
TEST_F(CliTest, ImageLinesStreamOnATerminal) {
    for (int i = 0; i < 4; ++i)
        Image(dir_ / "src" / ("img" + std::to_string(i) + ".jpg"), 1200, 900);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        for (const std::string& entry : Env()) putenv(strdup(entry.c_str()));
        execl(KESTRUNE_CLI, KESTRUNE_CLI, "-j", "1", "-o", (dir_ / "out").c_str(),
              (dir_ / "src").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string screen;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) screen.append(buffer, n);
    close(master);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << screen;

    // The first progress line that counts a finished image comes after that
    // image's line; the totals come last.
    const size_t firstLine = screen.find("img0.jpg → ");
    const size_t firstDone = screen.find("[1/4]");
    const size_t totals = screen.find("4 of 4 images compressed");
    ASSERT_NE(firstLine, std::string::npos) << screen;
    ASSERT_NE(firstDone, std::string::npos) << screen;
    EXPECT_LT(firstLine, firstDone) << screen;
    EXPECT_LT(screen.find("img3.jpg → "), totals) << screen;
    EXPECT_EQ(screen.find("img0.jpg → ", firstLine + 1), std::string::npos) << "shown twice";
}

// --never-larger: an image whose result would not be smaller comes out as the
// source's own bytes, name and extension; the others as usual. Without it a
// tiny GIF still becomes a (larger) JPEG, as in the window.
TEST_F(CliTest, NeverLargerKeepsTheSourceBytes) {
    const fs::path src = dir_ / "src";
    Image(src / "photo.png", 300, 200);  // shrinks
    {
        // Cannot shrink: same extension. Bare, as an optimiser leaves a PNG:
        // only the chunks the picture needs.
        Magick::Image dot(Magick::Geometry(1, 1), Magick::Color("sienna"));
        dot.defineValue("png", "exclude-chunks", "all");
        dot.write((src / "dot.png").string());
    }
    Image(src / "tiny.gif", 4, 4);  // grows as JPEG: other extension
    const struct {
        std::vector<std::string> options;
        std::set<std::string> outputs;
        std::vector<std::string> copies;  // outputs holding their source's bytes
    } cases[] = {
        {{}, {kSub + "/photo.png", kSub + "/dot.png", kSub + "/tiny.jpg"}, {}},
        {{"--never-larger"},
         {kSub + "/photo.png", kSub + "/dot.png", kSub + "/tiny.gif"},
         {"dot.png", "tiny.gif"}},
        // A source whose metadata cannot be stripped (GIF) is not kept when
        // the location is to go: its output is the JPEG made of it.
        {{"--never-larger", "--strip-location"},
         {kSub + "/photo.png", kSub + "/dot.png", kSub + "/tiny.jpg"},
         {"dot.png"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const fs::path out = dir_ / ("out" + std::to_string(n++));
        std::vector<std::string> args = c.options;
        for (const char* more : {"-o", out.c_str(), src.c_str()}) args.push_back(more);
        const programrun::Outcome outcome = Cli(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        EXPECT_EQ(Outputs(out), c.outputs);
        for (const std::string& name : c.copies)
            EXPECT_EQ(programrun::Slurp((out / kSub / name).string()),
                      programrun::Slurp((src / name).string()))
                << name;
        EXPECT_LT(fs::file_size(out / kSub / "photo.png"), fs::file_size(src / "photo.png"));
    }
}

// Names that are not valid UTF-8 are shown with their stray bytes as \xNN, in
// the text and in JSON, and compressed under that shown name; a name at the
// file-system limit gets a shortened suffixed name on the second run.
TEST_F(CliTest, HostileNamesAreShownAndCompressed) {
    const fs::path src = dir_ / "src";
    const std::string badFolder = "caf\xE9";
    const std::string badName = "\xFF\xFEphoto.png";
    const std::string longStem(251, 'n');
    Image(src / (badFolder) / badName, 40, 30);
    Image(src / (longStem + ".png"), 40, 30);
    const std::string out = (dir_ / "out").string();
    const std::string shownSource = src.string() + "/caf\\xE9/\\xFF\\xFEphoto.png";

    const programrun::Outcome first = Cli({"-j", "1", "-o", out, src.string()});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find(shownSource + " → " + out + "/" + kSub + "/\\xFF\\xFEphoto.png"),
              std::string::npos)
        << first.out;

    const programrun::Outcome second = Cli({"-j", "1", "--json", "-o", out, src.string()});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    Json::Value root;
    ASSERT_TRUE(Json::Reader().parse(second.out, root)) << second.out;
    ASSERT_EQ(root["images"].size(), 2u);
    EXPECT_EQ(root["images"][0]["source"].asString(), shownSource);
    EXPECT_EQ(root["images"][0]["output"].asString(),
              out + "/" + kSub + "/\\xFF\\xFEphoto_zip.png");
    EXPECT_EQ(root["images"][1]["output"].asString(),
              out + "/" + kSub + "/" + longStem.substr(0, 247) + "_zip.png");
    EXPECT_EQ(
        Outputs(dir_ / "out"),
        (std::set<std::string>{kSub + "/\\xFF\\xFEphoto.png", kSub + "/\\xFF\\xFEphoto_zip.png",
                               kSub + "/" + longStem + ".png",
                               kSub + "/" + longStem.substr(0, 247) + "_zip.png"}));
}

// A run over its own output folder (the default output is ~/Downloads) does
// not compress its earlier outputs again, and says so once; inputs come in
// byte order of their names whatever order the folder lists them in.
TEST_F(CliTest, OutputFolderInsideTheInputsIsSkipped) {
    const fs::path folder = dir_ / "downloads";
    for (const char* name : {"c.png", "a.png", "B.png", "sub/d.png"}) Image(folder / name, 40, 30);
    const std::string out = folder.string();
    for (int run = 1; run <= 3; ++run) {
        const programrun::Outcome outcome = Cli({"--json", "-o", out, out});
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        Json::Value root;
        ASSERT_TRUE(Json::Reader().parse(outcome.out, root)) << outcome.out;
        std::vector<std::string> sources;
        for (const Json::Value& image : root["images"])
            sources.push_back(image["source"].asString());
        EXPECT_EQ(sources, (std::vector<std::string>{out + "/B.png", out + "/a.png", out + "/c.png",
                                                     out + "/sub/d.png"}))
            << "run " << run;
        EXPECT_EQ(Outputs(folder).size(), 4u + 4u * static_cast<size_t>(run)) << "run " << run;
        const std::string said =
            (folder / kSub).string() + ": the output folder, skipped as an input\n";
        EXPECT_EQ(outcome.err, run == 1 ? "" : "kestrune-cli: " + said) << "run " << run;
    }
}

// Three shares run as three processes at once into one output folder give
// the outputs of one run, name for name and byte for byte: images whose
// outputs share a name (x/a.png and y/a.png; a.jpg and a.bmp) are always in
// one share, in the order one run takes them.
TEST_F(CliTest, SharesRunTogetherGiveTheOutputsOfOneRun) {
    const fs::path src = dir_ / "src";
    const std::vector<std::string> names = {"x/a.png", "y/a.png", "a.jpg",     "a.bmp",
                                            "b.png",   "c.jpg",   "d.png",     "e.gif",
                                            "f.png",   "g.jpg",   "sub/h.png", "i.tif"};
    size_t side = 30;
    for (const std::string& name : names) Image(src / name, side++, 24);
    const std::string one = (dir_ / "one").string(), many = (dir_ / "many").string();
    ASSERT_EQ(Cli({"-j", "1", "-o", one, src.string()}).exitCode, 0);

    std::vector<pid_t> pids;
    for (int k = 1; k <= 3; ++k) {
        const fs::path scratch = dir_ / ("shard" + std::to_string(k));
        fs::create_directories(scratch);
        pids.push_back(programrun::Start({KESTRUNE_CLI, "-j", "1", "--shard",
                                          std::to_string(k) + "/3", "-o", many, src.string()},
                                         Env(), scratch.string()));
    }
    std::set<size_t> shareSizes;
    for (int k = 1; k <= 3; ++k) {
        const fs::path scratch = dir_ / ("shard" + std::to_string(k));
        const programrun::Outcome outcome = programrun::Wait(pids[k - 1], scratch.string());
        EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
        shareSizes.insert(Lines(outcome.out).size());
    }
    EXPECT_GT(shareSizes.size(), 1u);  // the shares are not all alike
    EXPECT_EQ(Images(dir_ / "many"), Snapshot(dir_ / "one"));

    const programrun::Outcome bad = Cli({"--shard", "4/3", src.string()});
    EXPECT_EQ(bad.exitCode, 2);
}

// A share killed halfway and run again (elsewhere) ends with the outputs one run gives:
// what the killed run finished is kept and skipped, what it left half-done
// is removed and made again under the same name. The one share of --shard
// 1/1, and a run without --shard, resume the same way.
TEST_F(CliTest, AShareRunAgainAfterAKillEndsWithoutDuplicates) {
    const fs::path src = dir_ / "src";
    for (int i = 0; i < 10; ++i) {
        Image(src / "x" / ("p" + std::to_string(i) + ".jpg"), 900, 700);
        Image(src / "y" / ("p" + std::to_string(i) + ".jpg"), 900, 700);  // same output names
    }
    const std::string one = (dir_ / "one").string();
    ASSERT_EQ(Cli({"-j", "1", "-o", one, src.string()}).exitCode, 0);

    const struct {
        const char* out;
        std::vector<std::vector<std::string>> shares;  // the options of each share
    } cases[] = {
        {"many", {{"--shard", "1/2"}, {"--shard", "2/2"}}},
        {"single", {{"--shard", "1/1"}}},
        {"plain", {{}}},
    };
    for (const auto& c : cases) {
        const std::string many = (dir_ / c.out).string();
        for (const std::vector<std::string>& share : c.shares) {
            SCOPED_TRACE(std::string(c.out) + " " + testing::PrintToString(share));
            std::vector<std::string> args = {"-j", "1"};
            args.insert(args.end(), share.begin(), share.end());
            args.insert(args.end(), {"-o", many, src.string()});
            const pid_t pid = StartAndWaitInFlight(args, many, 3, dir_ / "killed");
            kill(pid, SIGKILL);
            EXPECT_EQ(programrun::Wait(pid, (dir_ / "killed").string()).exitCode, 128 + SIGKILL);

            // Run again as on another machine: its own data folder, so only
            // the share's journal in the output folder tells what was left
            // half-done.
            std::vector<std::string> env = Env();
            env[0] = "XDG_DATA_HOME=" + (dir_ / "other-machine").string();
            args.insert(args.begin(), {KESTRUNE_CLI, "--json"});
            const programrun::Outcome again = programrun::Run(args, env, dir_.string());
            ASSERT_EQ(again.exitCode, 0) << again.err;
            Json::Value root;
            ASSERT_TRUE(Json::Reader().parse(again.out, root)) << again.out;
            EXPECT_GE(root["totals"]["alreadyDone"].asInt(), 1) << "the kill came too late";
            EXPECT_GE(root["totals"]["succeeded"].asInt(), 1) << "the kill came too late";
        }
        EXPECT_EQ(Images(dir_ / c.out), Snapshot(dir_ / "one")) << c.out;
    }
    // Once finished, a share run again has nothing left to do.
    const std::string many = (dir_ / "many").string();
    const programrun::Outcome done = Cli({"--shard", "1/2", "-o", many, src.string()});
    EXPECT_EQ(done.exitCode, 0) << done.err;
    EXPECT_NE(done.err.find("were compressed by an earlier run of it, skipped"), std::string::npos);
    EXPECT_EQ(Images(dir_ / "many"), Snapshot(dir_ / "one"));
    // A run without --shard that finished kept no journal: the next one makes
    // new outputs beside the old, as the window does.
    EXPECT_FALSE(fs::exists(dir_ / "plain" / kSub / ".kestrune-run"));
}

// Quitting at once (a second Ctrl-C) or being killed leaves no empty or
// half-written output and no working folder: the second Ctrl-C removes them
// before the program ends, the next run removes what a killed one left.
TEST_F(CliTest, AHardQuitLeavesNoHalfDoneFiles) {
    for (int i = 0; i < 8; ++i)
        Image(dir_ / "src" / ("big" + std::to_string(i) + ".jpg"), 1400, 1000);
    const struct {
        const char* what;
        std::vector<int> signals;
        int exitCode;
    } cases[] = {
        {"Ctrl-C twice", {SIGINT, SIGINT}, 128 + SIGINT},
        {"SIGTERM twice", {SIGTERM, SIGTERM}, 128 + SIGTERM},
        {"killed", {SIGKILL}, 128 + SIGKILL},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir_ / ("out" + std::to_string(n++));
        const pid_t pid = StartAndWaitInFlight(
            {"-j", "2", "-o", out.string(), (dir_ / "src").string()}, out, 1, dir_ / "scratch");
        kill(pid, c.signals[0]);
        if (c.signals.size() > 1) {
            // The second only once the first was taken (signals of one kind
            // that are both pending count once).
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (programrun::Slurp((dir_ / "scratch" / "stderr.txt").string()).find("stopping") ==
                       std::string::npos &&
                   std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            kill(pid, c.signals[1]);
        }
        EXPECT_EQ(programrun::Wait(pid, (dir_ / "scratch").string()).exitCode, c.exitCode);
        if (c.signals.size() == 1) {
            EXPECT_FALSE(RunFolders().empty());  // nothing could clean up
            // Any later run clears up, even one with nothing to do.
            EXPECT_EQ(Cli({"-o", out.string(), (dir_ / "missing").string()}).exitCode, 1);
        }
        EXPECT_EQ(RunFolders(), std::vector<std::string>{});
        for (const auto& e : fs::directory_iterator(out / kSub)) {
            if (IsJournal(e.path())) continue;
            EXPECT_GT(fs::file_size(e.path()), 0u) << e.path();
            Magick::Image image;
            EXPECT_NO_THROW(image.read(e.path().string())) << e.path();
        }
    }
}

// --keep-structure: each image of a folder goes into its sub-folder of the
// outputs, names unique per sub-folder; a sub-folder named like the output
// sub-folder is only a name; a file given by itself goes to the top.
TEST_F(CliTest, KeepStructureMirrorsTheFoldersGiven) {
    const fs::path src = dir_ / "src";
    for (const std::string& name : std::vector<std::string>{
             "a.png", "x/a.bmp", "x/a.jpg", "x/deep/a.png", "y/a.jpg", kSub + "/a.png"})
        Image(src / name, 40, 30);
    Image(dir_ / "loose.png", 40, 30);
    const struct {
        std::vector<std::string> options;
        std::set<std::string> outputs;
    } cases[] = {
        {{"--keep-structure"},
         {"a.png", "x/a.jpg", "x/a_zip.jpg", "x/deep/a.png", "y/a.jpg", kSub + "/a.png",
          "loose.png"}},
        {{},
         {"a.png", "a.jpg", "a_zip.jpg", "a_zip.png", "a_zip(0).jpg", "a_zip(0).png", "loose.png"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        const fs::path out = dir_ / ("out" + std::to_string(n++));
        std::vector<std::string> args = c.options;
        for (const std::string& more : std::vector<std::string>{
                 "-j", "1", "-o", out.string(), src.string(), (dir_ / "loose.png").string()})
            args.push_back(more);
        const programrun::Outcome outcome = Cli(args);
        ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
        std::set<std::string> expected;
        for (const std::string& name : c.outputs) expected.insert(kSub + "/" + name);
        EXPECT_EQ(Outputs(out), expected);
    }
}

// --strip-location: the GPS position and the serial numbers leave a camera's
// JPEG; orientation, capture time, colour profile and every pixel are what
// the same run without the option writes.
TEST_F(CliTest, StripLocationKeepsAllButThePlaceAndTheSerial) {
    namespace lf = locationfixture;
    JpegPixels pixels;
    pixels.width = 320;
    pixels.height = 240;
    pixels.components = 3;
    pixels.size = size_t{320} * 240 * 3;
    pixels.data = std::make_unique<unsigned char[]>(pixels.size);
    for (size_t i = 0; i < pixels.size; ++i)
        pixels.data[i] = static_cast<unsigned char>((i / 3) % 320 + (i % 3) * 40 + (i * 7919) % 23);
    JpegEncodeSettings settings;
    settings.quality = 95;
    settings.segments = {
        std::string(1, char(0xE1)) + std::string("Exif\0\0", 6) + lf::CameraExif(true),
        std::string(1, char(0xE1)) + std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
            lf::CameraXmp(),
        std::string(1, char(0xE2)) + std::string("ICC_PROFILE\0\x01\x01", 14) +
            lf::ColourProfile()};
    std::string jpeg, why;
    ASSERT_TRUE(EncodeJpeg(pixels, settings, jpeg, why)) << why;
    const fs::path src = dir_ / "src" / "camera.jpg";
    std::ofstream(src, std::ios::binary) << jpeg;

    const fs::path plain = dir_ / "plain", stripped = dir_ / "stripped";
    ASSERT_EQ(Cli({"-o", plain.string(), src.string()}).exitCode, 0);
    const programrun::Outcome outcome =
        Cli({"--strip-location", "-o", stripped.string(), src.string()});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;

    Magick::Image without((plain / kSub / "camera.jpg").string());
    Magick::Image with((stripped / kSub / "camera.jpg").string());
    // Without the option the library carries everything.
    ASSERT_FALSE(without.attribute("exif:GPSLatitude").empty());
    ASSERT_EQ(without.attribute("exif:BodySerialNumber"), lf::kSerial);
    EXPECT_EQ(with.attribute("exif:GPSLatitude"), "");
    EXPECT_EQ(with.attribute("exif:GPSInfo"), "");
    EXPECT_EQ(with.attribute("exif:BodySerialNumber"), "");
    EXPECT_EQ(with.attribute("exif:Orientation"), "6");
    EXPECT_EQ(with.attribute("exif:DateTimeOriginal"), lf::kCaptured);
    EXPECT_EQ(with.attribute("exif:Make"), "Canon");
    const Magick::Blob profile = with.iccColorProfile();
    ASSERT_EQ(profile.length(), lf::ColourProfile().size());
    EXPECT_EQ(std::string(static_cast<const char*>(profile.data()), profile.length()),
              lf::ColourProfile());
    EXPECT_TRUE(with.compare(without)) << "the pixels differ from the run without the option";
    const std::string bytes = programrun::Slurp((stripped / kSub / "camera.jpg").string());
    EXPECT_EQ(bytes.find(lf::kSerial), std::string::npos);
    EXPECT_EQ(bytes.find(lf::kLatitudeText), std::string::npos);
}
