/*
 * Converts file-name bytes to and from the program's wide text, and answers questions about a
 * path's bytes. WidenFileName decodes valid UTF-8 and turns each stray byte into an escape code
 * point. NarrowFileName reverses this: it sends ordinary runs through the strict UTF-8 encoder and
 * writes escapes back as single bytes. FilePath stores only the bytes, so every query works on
 * them directly.
 */
#include "base/FilePath.h"

#include <cstdio>

#include "base/Text.h"

namespace {

constexpr char32_t kEscapeBase = 0xDC80;  // U+DC80 + byte, for bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at p (1 to 4), or 0 when there is
// none: overlong forms, surrogates and values above U+10FFFF are not valid.
size_t ValidSequence(const unsigned char* p, size_t left, char32_t& cp) {
    const unsigned char lead = p[0];
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    size_t more = 0;
    char32_t min = 0;
    // Leads 0xC0 and 0xC1 can only start overlong forms, and leads above 0xF4 can only give values
    // beyond U+10FFFF, so both are refused here; overlong three- and four-byte forms fail the min
    // check below.
    if (lead >= 0xC2 && lead <= 0xDF)
        more = 1, min = 0x80, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        more = 2, min = 0x800, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        more = 3, min = 0x10000, cp = lead & 0x07;
    else
        return 0;
    // Checked before any continuation byte is read, so a sequence cut off at the end reads nothing
    // past it and its lead becomes an escape.
    if (left < more + 1) return 0;
    for (size_t i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        // Example: E2 82 AC builds 0x2, then 0x82, then 0x20AC, and the length is 3.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return more + 1;
}

bool IsEscapedByte(wchar_t wc) {
    const auto cp = static_cast<char32_t>(wc);
    return cp >= kEscapeBase && cp <= kEscapeBase + 0x7F;
}

}  // namespace

std::wstring WidenFileName(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        char32_t cp = 0;
        const size_t n = ValidSequence(p, left, cp);
        if (n == 0) {
            // A stray byte is always 0x80 or above: ASCII is always valid.
            out.push_back(static_cast<wchar_t>(kEscapeBase + (*p - 0x80)));
            ++p, --left;
            continue;
        }
        out.push_back(static_cast<wchar_t>(cp));
        p += n, left -= n;
    }
    return out;
}

bool NarrowFileName(const std::wstring& text, std::string& bytes) {
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    // Runs of characters go through the strict encoder; escapes are bytes.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsEscapedByte(text[i])) continue;
        std::string run;
        if (!Unicode2Utf8(text.substr(start, i - start), run)) return false;
        out += run;
        if (i < text.size())
            out.push_back(static_cast<char>(0x80 + (static_cast<char32_t>(text[i]) - kEscapeBase)));
        start = i + 1;
    }
    bytes = std::move(out);
    return true;
}

std::wstring ShownFileName(const std::wstring& text) {
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        if (!IsEscapedByte(wc)) {
            out.push_back(wc);
            continue;
        }
        wchar_t hex[8];
        // Eight wide characters hold the five of "\xNN" plus the terminator; U+DCE9 shows as
        // "\xE9".
        std::swprintf(hex, 8, L"\\x%02X",
                      static_cast<unsigned>(0x80 + (static_cast<char32_t>(wc) - kEscapeBase)));
        out += hex;
    }
    return out;
}

FilePath FilePath::FromBytes(std::string bytes) {
    FilePath path;
    path.m_bytes = std::move(bytes);
    return path;
}

FilePath FilePath::FromWide(const std::wstring& text) {
    FilePath path;
    if (!NarrowFileName(text, path.m_bytes)) path.m_bytes.clear();
    return path;
}

// Widening leaves only valid code points and escapes, and the escapes become ASCII, so the strict
// encoder has nothing to refuse.
std::string FilePath::Shown() const { return Unicode2Utf8(ShownFileName(Wide())); }

std::string FilePath::LowerExtension() const {
    const size_t slash = m_bytes.rfind('/');
    const size_t dot = m_bytes.rfind('.');
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, while
    // "dir/Photo.JPG" gives "jpg".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = m_bytes.substr(dot + 1);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return ext;
}

FilePath FilePath::Folder() const {
    const size_t slash = m_bytes.rfind('/');
    return slash == std::string::npos ? FilePath() : FromBytes(m_bytes.substr(0, slash + 1));
}

std::string FilePath::Stem() const {
    const size_t slash = m_bytes.rfind('/');
    std::string name = slash == std::string::npos ? m_bytes : m_bytes.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // "x.tar.gz" gives "x.tar", and ".hidden" gives an empty stem.
    return dot == std::string::npos ? name : name.substr(0, dot);
}
