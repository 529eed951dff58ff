#include <Magick++.h>
#include <gtest/gtest.h>
#include <lodepng.h>
#include <malloc.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "engine/MagickSetup.h"
#include "engine/SafeImageReader.h"
#include "tests/engine/EngineTestSupport.h"

using namespace enginetest;

TEST(MagickSetup, StartsOnceWithOurPolicyInForce) {
    DataHome();
    PrepareProcessForImages();
    ASSERT_TRUE(StartImageLibrary()) << Unicode2Utf8(ImageLibraryError());
    EXPECT_TRUE(StartImageLibrary());
    EXPECT_TRUE(ImageLibraryError().empty());
    EXPECT_TRUE(fs::is_regular_file(MagickPolicyDir() + "/policy.xml"));
    std::wstring reason;
    EXPECT_TRUE(MagickPolicyInForce(&reason)) << Unicode2Utf8(reason);
    // Our limits, not the system's smaller or unlimited ones; and no time limit.
    EXPECT_EQ(MagickCore::GetMagickResourceLimit(MagickCore::WidthResource), 64000u);  // "64KP"
    EXPECT_GE(MagickCore::GetMagickResourceLimit(MagickCore::TimeResource),
              static_cast<MagickCore::MagickSizeType>(INT64_MAX));
}

// Pixel caches are allocated on the batch and estimator threads: they must
// come from the shared heap, reused from image to image, not from fresh
// mappings (a worker's own arena maps anything above 64 MB afresh).
TEST(MagickSetup, LargeAllocationsOnWorkerThreadsReuseTheHeap) {
    DataHome();
    PrepareProcessForImages();
    ASSERT_TRUE(StartImageLibrary());
    const size_t mappedBefore = mallinfo2().hblks;
    size_t mappedDuring = 0;
    std::thread worker([&] {
        // Written to, so that the compiler keeps the allocation.
        auto* volatile cache = static_cast<char*>(std::malloc(size_t{128} << 20));
        cache[0] = 1;
        mappedDuring = mallinfo2().hblks;
        std::free(cache);
    });
    worker.join();
    EXPECT_EQ(mappedDuring, mappedBefore);
}

TEST(MagickSetup, OneLibraryThreadPerImageUnlessTheUserSaidOtherwise) {
    DataHome();
    PrepareProcessForImages();
    ASSERT_TRUE(StartImageLibrary());
    const char* limit = std::getenv("MAGICK_THREAD_LIMIT");
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(MagickCore::GetMagickResourceLimit(MagickCore::ThreadResource),
              std::strtoull(limit, nullptr, 10));
}

TEST(MagickSetup, TemporaryFilesGoToOurPrivateFolder) {
    DataHome();
    PrepareProcessForImages();
    ASSERT_TRUE(StartImageLibrary());
    const fs::path magickDir = DataHome().path() / "Kestrune" / "magick";
    struct stat st {};
    ASSERT_EQ(stat(magickDir.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    char path[MagickPathExtent] = {0};
    int fd = MagickCore::AcquireUniqueFileResource(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(fs::path(path).parent_path(), magickDir) << path;
    MagickCore::RelinquishUniqueFileResource(path);
}

// Starting the image library changes nothing of the process: in a process
// that was not prepared it refuses, and sets no variable and no allocator
// setting (a large block is still mapped afresh). Preparing does both.
TEST(MagickSetupDeathTest, OnlyPreparingChangesTheProcess) {
    // A sanitizer brings its own allocator, which neither reports through
    // mallinfo2 nor takes the C library's settings.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr bool kSystemAllocator = false;
#else
    constexpr bool kSystemAllocator = true;
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto mapsLargeBlocks = [] {
        // Written to, so that the compiler keeps the allocation.
        auto* volatile block = static_cast<char*>(std::malloc(size_t{128} << 20));
        block[0] = 1;
        const bool mapped = mallinfo2().hblks > 0;
        std::free(block);
        return mapped;
    };
    EXPECT_EXIT(
        {
            for (const char* name :
                 {"MAGICK_TEMPORARY_PATH", "MAGICK_CONFIGURE_PATH", "MAGICK_THREAD_LIMIT"})
                unsetenv(name);
            if (StartImageLibrary()) std::_Exit(1);
            if (ImageLibraryError().find(L"PrepareProcessForImages") == std::wstring::npos)
                std::_Exit(2);
            for (const char* name :
                 {"MAGICK_TEMPORARY_PATH", "MAGICK_CONFIGURE_PATH", "MAGICK_THREAD_LIMIT"})
                if (std::getenv(name)) std::_Exit(3);
            if (kSystemAllocator && !mapsLargeBlocks()) std::_Exit(4);
            PrepareProcessForImages();
            if (!std::getenv("MAGICK_CONFIGURE_PATH")) std::_Exit(5);
            if (kSystemAllocator && mapsLargeBlocks()) std::_Exit(6);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A policy of the user's own that allows a script coder again (loaded after
// ours, so it wins) must stop the engine from reading any image.
// (Death-test suites run first; this one must not start the library in the
// parent process either.)
TEST(MagickSetupDeathTest, RefusesToReadWhenThePolicyIsNotInForce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir home;
    fs::create_directories(home.path() / ".config" / "ImageMagick");
    WriteAll((home.path() / ".config" / "ImageMagick" / "policy.xml").string(),
             "<policymap><policy domain=\"coder\" rights=\"read|write\" "
             "pattern=\"MVG\"/></policymap>\n");
    // Written without the image library: nothing may touch it before the child starts it.
    const unsigned char pixels[4 * 4 * 4] = {};
    ASSERT_EQ(lodepng_encode32_file(home.File("ok.png").c_str(), pixels, 4, 4), 0u);
    const std::string homePath = home.path().string();
    const FilePath image = home.PFile("ok.png");
    EXPECT_EXIT(
        {
            setenv("HOME", homePath.c_str(), 1);
            setenv("XDG_CONFIG_HOME", (homePath + "/.config").c_str(), 1);
            setenv("XDG_DATA_HOME", (homePath + "/data").c_str(), 1);
            PrepareProcessForImages();
            if (StartImageLibrary()) std::_Exit(1);
            if (ImageLibraryError().find(L"MVG") == std::wstring::npos) std::_Exit(2);
            Magick::Image out;
            try {
                ReadImageFile(image, out);
                std::_Exit(3);
            } catch (const Magick::ErrorPolicy&) {
                std::_Exit(0);
            }
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(0), "");
}

// Whichever blocking line of the policy file a policy lacks (here: the
// user's own policy allows it again), the library is not used.
TEST(MagickSetupDeathTest, EveryBlockedCoderAndPathIsChecked) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path policy = KESTRUNE_POLICY_FILE;
    const std::string text = ReadAll(policy.string());
    ASSERT_FALSE(text.empty()) << policy;
    std::vector<std::pair<std::string, std::string>> blocked;  // (domain, pattern)
    const std::string marker = "rights=\"none\" pattern=\"";
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const size_t start = at + marker.size();
        const std::string pattern = text.substr(start, text.find('"', start) - start);
        const size_t domainAt = text.rfind("domain=\"", at) + 8;
        const std::string domain = text.substr(domainAt, text.find('"', domainAt) - domainAt);
        if (domain != "delegate") blocked.emplace_back(domain, pattern);
    }
    ASSERT_GE(blocked.size(), 30u);
    for (const auto& [domain, pattern] : blocked) {
        TempDir home;
        fs::create_directories(home.path() / ".config" / "ImageMagick");
        WriteAll((home.path() / ".config" / "ImageMagick" / "policy.xml").string(),
                 "<policymap><policy domain=\"" + domain + "\" rights=\"read|write\" pattern=\"" +
                     pattern + "\"/></policymap>\n");
        const std::string homePath = home.path().string();
        EXPECT_EXIT(
            {
                setenv("HOME", homePath.c_str(), 1);
                setenv("XDG_CONFIG_HOME", (homePath + "/.config").c_str(), 1);
                setenv("XDG_DATA_HOME", (homePath + "/data").c_str(), 1);
                PrepareProcessForImages();
                std::_Exit(StartImageLibrary() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "")
            << domain << " " << pattern;
    }
}
