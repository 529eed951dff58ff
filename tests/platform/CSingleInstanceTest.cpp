// The single-instance lock and the raise request between two holders in one
// process (flock conflicts between separate opens, as between processes).

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "platform/CSingleInstance.h"

namespace {

std::wstring UniqueName() { return L"KestruneTest-" + std::to_wstring(getpid()); }

// The later copy waits for the first's answer, so it asks from another
// thread while this one takes the request (waiting for it to arrive).
bool AskAndAccept(const CSingleInstance& later, CSingleInstance& first,
                  const std::vector<std::wstring>& handed = {},
                  std::vector<std::wstring>* paths = nullptr) {
    auto asked = std::async(std::launch::async, [&] { return later.AskFirstToOpen(handed); });
    pollfd waiting{first.listenFd(), POLLIN, 0};
    const bool accepted = poll(&waiting, 1, 20000) == 1 && first.AcceptRequest(paths);
    return asked.get() && accepted;
}

TEST(CSingleInstance, SecondHolderIsToldAndItsRequestReachesTheFirst) {
    CSingleInstance first(UniqueName());
    ASSERT_EQ(first.Acquire(), CSingleInstance::Result::First);
    ASSERT_GE(first.listenFd(), 0);
    EXPECT_FALSE(first.AcceptRequest());  // nothing waiting

    CSingleInstance second(UniqueName());
    EXPECT_EQ(second.Acquire(), CSingleInstance::Result::Running);
    EXPECT_TRUE(AskAndAccept(second, first));
    EXPECT_FALSE(first.AcceptRequest());
}

// A later copy started with files hands them over: absolute paths arrive in
// order, whatever their characters or length; anything else is dropped.
TEST(CSingleInstance, OpenRequestCarriesTheLaterCopysPaths) {
    const std::wstring name = UniqueName() + L"-open";
    CSingleInstance first(name);
    ASSERT_EQ(first.Acquire(), CSingleInstance::Result::First);
    CSingleInstance second(name);
    ASSERT_EQ(second.Acquire(), CSingleInstance::Result::Running);

    const std::wstring longName = L"/photos/" + std::wstring(600, L'p') + L" 照片.jpg";
    std::vector<std::wstring> paths;
    ASSERT_TRUE(AskAndAccept(second, first, {L"/photos/a b.jpg", L"relative.jpg", longName, L"/x/"},
                             &paths));
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"/photos/a b.jpg", longName, L"/x/"}));

    paths.clear();
    ASSERT_TRUE(AskAndAccept(second, first, {}, &paths));
    EXPECT_TRUE(paths.empty());
}

TEST(CSingleInstance, LockGoesWithItsHolderAndAStaleSocketIsReplaced) {
    const std::wstring name = UniqueName() + L"-stale";
    {
        CSingleInstance gone(name);
        ASSERT_EQ(gone.Acquire(), CSingleInstance::Result::First);
    }
    // A dead copy's socket file (as a killed process leaves it).
    const std::wstring socketPath = CSingleInstance(name).SocketPath();
    std::ofstream(std::string(socketPath.begin(), socketPath.end())) << "x";
    CSingleInstance next(name);
    ASSERT_EQ(next.Acquire(), CSingleInstance::Result::First);
    ASSERT_GE(next.listenFd(), 0);
    CSingleInstance later(name);
    EXPECT_EQ(later.Acquire(), CSingleInstance::Result::Running);
    EXPECT_TRUE(AskAndAccept(later, next));
}

// A first copy that holds the lock but never takes the request (its window
// thread hung) is told apart from one that is not there at all.
TEST(CSingleInstance, SilentOrMissingFirstCopyIsNotTakenForAnAnswer) {
    const std::wstring name = UniqueName() + L"-silent";
    CSingleInstance hung(name);
    ASSERT_EQ(hung.Acquire(), CSingleInstance::Result::First);
    CSingleInstance later(name);
    ASSERT_EQ(later.Acquire(), CSingleInstance::Result::Running);
    EXPECT_EQ(later.HandOver({L"/a.jpg"}, std::chrono::milliseconds(300)),
              CSingleInstance::Handover::NoAnswer);

    CSingleInstance lonely(UniqueName() + L"-nobody");
    EXPECT_EQ(lonely.HandOver({}), CSingleInstance::Handover::NotReached);
}

}  // namespace

namespace {

TEST(CSingleInstance, UnusableRuntimeFolderFallsBackToTheDataFolder) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string keep = saved ? saved : "";
    const char* savedData = std::getenv("XDG_DATA_HOME");
    const std::string keepData = savedData ? savedData : "";
    char pattern[] = "/tmp/kestrune-instance-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string data = pattern;
    std::filesystem::create_directories(data + "/Kestrune");
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", "/nonexistent-runtime-folder", 1);
    const std::wstring name = UniqueName() + L"-fallback";
    {
        CSingleInstance first(name);
        ASSERT_EQ(first.Acquire(), CSingleInstance::Result::First);
        EXPECT_EQ(first.LockPath().rfind(L"/nonexistent-runtime-folder", 0), std::wstring::npos);
        CSingleInstance second(name);
        EXPECT_EQ(second.Acquire(), CSingleInstance::Result::Running);
        EXPECT_TRUE(AskAndAccept(second, first));
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    if (savedData)
        setenv("XDG_DATA_HOME", keepData.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(data);
}

}  // namespace
