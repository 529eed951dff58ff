#pragma once
// The warning at start-up when the file system holding the data folder is
// nearly full. Window thread only; the free-space query is injectable.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class SHostWnd;

// Free bytes of the file system holding path (the blocks reserved for the
// super-user included), or nothing when it cannot be queried.
std::optional<std::uint64_t> QueryFreeBytes(const std::wstring& path);

class CDiskSpaceCheck {
public:
    using FreeBytesQuery = std::function<std::optional<std::uint64_t>(const std::wstring& path)>;

    explicit CDiskSpaceCheck(FreeBytesQuery query = QueryFreeBytes);

    // (F × 2) ÷ 1024 ÷ 2024 ÷ 1024 in unsigned 64-bit integers — 2024 in the
    // middle, as the product has always computed it — with the low 32 bits
    // read as a signed number: 2 or less is low (F below 3,183,476,736).
    static bool IsLow(std::uint64_t freeBytes);

    // The mount point of the file system holding path: the folder where the
    // device changes on the way up ("/" at the top).
    static std::wstring MountPointOf(const std::wstring& path);

    // Warns with the tip (named after the mount point) when the file system
    // holding dataDir is low. A failed query warns nothing. Answers whether
    // it warned; start-up goes on either way.
    bool Run(const std::wstring& dataDir, SHostWnd* owner = nullptr) const;

private:
    FreeBytesQuery m_query;
};
