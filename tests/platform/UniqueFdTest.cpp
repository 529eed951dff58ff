/*
 * Tests UniqueFd ownership and OpenRegularFile. A descriptor is passed through move construction
 * and then move assignment, and it must be closed by the last owner. OpenRegularFile must give no
 * descriptor for a FIFO, a folder or a missing path, and must report in notRegular or openError
 * which case applied.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/UniqueFd.h"
#include "tests/platform/TestEnv.h"

namespace fs = std::filesystem;

TEST(UniqueFd, ClosesOnceWhenMovedAndDestroyed) {
    int raw = -1;
    {
        UniqueFd fd(::dup(0));
        raw = fd.get();
        ASSERT_GE(raw, 0);
        UniqueFd moved(std::move(fd));
        EXPECT_FALSE(fd.valid());
        EXPECT_EQ(moved.get(), raw);
        UniqueFd assigned;
        assigned = std::move(moved);
        EXPECT_EQ(assigned.get(), raw);
    }
    // F_GETFD returning -1 with errno EBADF shows the number was closed when the block's objects
    // were destroyed; the moved-from objects must not have closed it earlier.
    EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed by the last owner
    EXPECT_EQ(errno, EBADF);
}

TEST(UniqueFd, OpenRegularFileRefusesEverythingElse) {
    TempFolder dir;
    const fs::path plain = dir / "plain.bin";
    std::ofstream(plain) << "12345";
    const fs::path fifo = dir / "fifo.png";
    // The FIFO has an image extension, so only the file-type check can refuse it, and opening it
    // must not wait for a writer.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const RegularFile file = OpenRegularFile(plain.string());
    EXPECT_TRUE(file.fd.valid());
    // The plain file holds five bytes, so size must come from the opened file itself.
    EXPECT_EQ(file.size, 5u);

    struct Case {
        fs::path path;
        bool notRegular;
        int openError;
    } const cases[] = {
        {fifo, true, 0},  // must not block waiting for a writer
        {dir.path(), true, 0},
        {dir / "missing.png", false, ENOENT},
    };
    for (const Case& c : cases) {
        const RegularFile other = OpenRegularFile(c.path.string());
        EXPECT_FALSE(other.fd.valid()) << c.path;
        EXPECT_EQ(other.notRegular, c.notRegular) << c.path;
        EXPECT_EQ(other.openError, c.openError) << c.path;
    }
}
