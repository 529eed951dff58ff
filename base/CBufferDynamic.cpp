/*
 * Backs CBufferDynamic with a vector of wide characters whose text always ends in a NUL. reserve
 * grows the vector by doubling. vassignFormat formats through a memory stream into a string, then
 * copies that string in.
 */
#include "base/CBufferDynamic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

// Formats into a wide string; false when the C library reports an error.
bool FormatToString(const wchar_t* fmt, va_list args, std::wstring& out) {
    wchar_t* text = nullptr;
    size_t size = 0;
    FILE* stream = open_wmemstream(&text, &size);
    if (!stream) return false;
    va_list copy;
    va_copy(copy, args);
    const int count = vfwprintf(stream, fmt, copy);
    va_end(copy);
    fclose(stream);
    if (count >= 0 && text) out.assign(text, size);
    free(text);
    return count >= 0;
}

}  // namespace

// A requested capacity of 0 becomes 1, so the block always has room for its NUL.
CBufferDynamic::CBufferDynamic(uint32_t capacity)
    : m_block(std::max<uint32_t>(capacity, 1), L'\0') {}

wchar_t* CBufferDynamic::reserve(uint32_t n, bool zeroFill) {
    uint32_t capacity = this->capacity();
    // For example, with capacity 260 and n 300, one doubling gives 520. With n 259 the block
    // already fits: 259 characters plus the NUL.
    if (capacity - 1 < n) {
        while (capacity <= n) {
            if (capacity > UINT32_MAX / 2) {  // doubling would wrap around
                capacity = n + 1;
                break;
            }
            capacity *= 2;
        }
        m_block.resize(capacity, L'\0');
    }
    if (zeroFill) std::fill(m_block.begin(), m_block.end(), L'\0');
    return m_block.data();
}

void CBufferDynamic::assignFormat(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vassignFormat(fmt, args);
    va_end(args);
}

void CBufferDynamic::vassignFormat(const wchar_t* fmt, va_list args) {
    std::wstring text;
    if (!FormatToString(fmt, args, text)) text.clear();
    const auto needed = static_cast<uint32_t>(text.size() + 1);
    // The block grows to fit but never shrinks; a failed format copies just the NUL.
    if (capacity() < needed) m_block.assign(needed, L'\0');
    std::copy(text.begin(), text.end(), m_block.begin());
    m_block[text.size()] = L'\0';
}
