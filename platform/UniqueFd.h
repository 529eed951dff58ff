#pragma once
// The owner of one open file descriptor, and the one place that opens a file
// for reading only when it is a regular file. Move-only; any thread.

#include <cstdint>
#include <string>

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept;
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now and reports whether the close itself went well: a late
    // write error can surface only here. errno tells why on false.
    bool Close();

private:
    int m_fd = -1;
};

struct RegularFile {
    UniqueFd fd;              // valid only for a regular file
    int openError = 0;        // errno of a failed open or fstat, else 0
    bool notRegular = false;  // it opened, but is a FIFO, device, folder, socket...
    uint64_t size = 0;
};

// Opens utf8Path for reading without waiting on a FIFO and without making a
// terminal the controlling one, and keeps it only when it is a regular file,
// so a FIFO or device carrying an image's name can neither block nor feed a
// decoder.
RegularFile OpenRegularFile(const std::string& utf8Path);

// Writes all of `bytes` to fd, going on after short writes and interrupted
// calls; false (errno tells why) when a write fails or writes nothing.
bool WriteAll(int fd, const std::string& bytes);
