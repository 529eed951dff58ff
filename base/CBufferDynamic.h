#pragma once
// A growable, NUL-terminated wide-character buffer owned by its holder.
// Not thread-safe: one thread at a time.

#include <cstdarg>
#include <cstdint>
#include <vector>

class CBufferDynamic {
public:
    static constexpr uint32_t kDefaultCapacity = 260;

    explicit CBufferDynamic(uint32_t capacity = kDefaultCapacity);

    // Grows (doubling) until more than n characters fit, keeping the contents;
    // zeroFill clears the whole block afterwards. Returns the block.
    wchar_t* reserve(uint32_t n, bool zeroFill = false);

    // printf-style: standard C wide formatting, so a wide string argument is
    // "%ls" and a narrow one "%s". A format that fails leaves an empty text.
    void assignFormat(const wchar_t* fmt, ...);
    void vassignFormat(const wchar_t* fmt, va_list args);

    wchar_t* data() { return m_block.data(); }
    const wchar_t* c_str() const { return m_block.data(); }
    uint32_t capacity() const { return static_cast<uint32_t>(m_block.size()); }

private:
    std::vector<wchar_t> m_block;  // capacity() characters, always NUL-terminated
};
