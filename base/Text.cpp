/*
 * Converts between wide text and both UTF-8 and the locale's character set. UTF-8 goes through a
 * strict hand-written decoder and encoder. The locale's set goes through iconv, using the set
 * named by the environment at each call. Every bool form converts into a local first, so its
 * output is replaced only on success; failures build their error text through Fail. The plain
 * forms wrap the bool forms, and the two cross conversions chain them through wide text.
 */
#include "base/Text.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <clocale>
#include <cwchar>

namespace {

// Error texts are built in a buffer of 260 characters, like every error slot.
std::wstring SizeError(const wchar_t* name, int code) {
    wchar_t buffer[260];
    swprintf(buffer, 260, L"Err:%ls,无法获取转换大小,%d", name, code);
    return buffer;
}

// Always returns false, so a caller can return it directly; the error text is built only when a
// slot is given.
bool Fail(std::wstring* error, const wchar_t* name, int code) {
    if (error) *error = SizeError(name, code);
    return false;
}

// Strict UTF-8 decoding: overlong forms, surrogates and values above
// U+10FFFF are refused, so two different byte strings never name the same
// wide text.
bool DecodeUtf8(const std::string& in, std::wstring& out) {
    out.clear();
    out.reserve(in.size());
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const auto* end = p + in.size();
    while (p < end) {
        unsigned char lead = *p++;
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            continue;
        }
        // Continuation bytes expected, payload bits of the lead byte, and the
        // smallest value that needs this many bytes.
        struct Form {
            int more;
            char32_t mask;
            char32_t min;
        };
        Form form;
        if (lead >= 0xC2 && lead <= 0xDF)
            form = {1, 0x1F, 0x80};
        else if (lead >= 0xE0 && lead <= 0xEF)
            form = {2, 0x0F, 0x800};
        else if (lead >= 0xF0 && lead <= 0xF4)
            form = {3, 0x07, 0x10000};
        else
            return false;
        const int more = form.more;
        const char32_t min = form.min;
        char32_t cp = lead & form.mask;
        // A sequence cut off by the end of the input fails instead of reading past it.
        if (end - p < more) return false;
        for (int i = 0; i < more; ++i) {
            unsigned char c = *p++;
            if ((c & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Example: C3 A9 gives 0x03, then 0xE9. E0 80 80 decodes to 0, which is below 0x800, so
        // that overlong form fails here.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        out.push_back(static_cast<wchar_t>(cp));
    }
    return true;
}

bool EncodeUtf8(const std::wstring& in, std::string& out) {
    out.clear();
    // This size is a lower bound, since characters above U+007F take two to four bytes.
    out.reserve(in.size());
    for (wchar_t wc : in) {
        auto cp = static_cast<char32_t>(wc);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // U+00E9 becomes C3 A9, that is 0xC0|0x03 and 0x80|0x29.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            // Surrogates all lie in this range, so the other branches need no such check.
            if (cp >= 0xD800 && cp <= 0xDFFF) return false;
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp <= 0x10FFFF) {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            return false;
        }
    }
    return true;
}

// The character set the environment gives the process (LC_ALL, LC_CTYPE,
// LANG), read without touching the process's global locale.
std::string LocaleCharset() {
    // An empty name asks for the locale the environment names, without changing the process's
    // global locale.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    // If that locale cannot be made, the character set of the current global locale is used
    // instead.
    if (loc == static_cast<locale_t>(0)) return nl_langinfo(CODESET);
    std::string set = nl_langinfo_l(CODESET, loc);
    // The set's name is copied before the locale is freed, because nl_langinfo_l's result belongs
    // to that locale.
    freelocale(loc);
    return set;
}

// Converts all of `in` with iconv; false (errno set) on any character that
// cannot be represented or any malformed input.
template <class In, class Out>
bool IconvAll(const char* to, const char* from, const In& in, Out& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    using OutChar = typename Out::value_type;
    Out result;
    // iconv takes a non-const pointer but only advances it. Sizes are in bytes, so wide input
    // counts sizeof(wchar_t) per character.
    char* src = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
    size_t srcLeft = in.size() * sizeof(typename In::value_type);
    std::string buffer(srcLeft * 4 + 16, '\0');
    bool ok = true;
    while (true) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        size_t rc = srcLeft ? iconv(cd, &src, &srcLeft, &dst, &dstLeft)
                            : iconv(cd, nullptr, nullptr, &dst, &dstLeft);
        size_t produced = buffer.size() - dstLeft;
        // Output is appended before the return code is checked, so anything converted before an
        // E2BIG stop is kept. The next round then reuses the buffer.
        result.append(reinterpret_cast<const OutChar*>(buffer.data()), produced / sizeof(OutChar));
        if (rc != static_cast<size_t>(-1)) {
            if (srcLeft == 0) {
                // Flush any shift state, then done.
                dst = buffer.data();
                dstLeft = buffer.size();
                // Stateful encodings may owe a closing shift sequence here.
                iconv(cd, nullptr, nullptr, &dst, &dstLeft);
                produced = buffer.size() - dstLeft;
                result.append(reinterpret_cast<const OutChar*>(buffer.data()),
                              produced / sizeof(OutChar));
                break;
            }
            continue;
        }
        if (errno == E2BIG) continue;
        ok = false;  // EILSEQ or EINVAL: not convertible
        break;
    }
    // iconv_close may change errno, so the conversion's errno is restored for the caller's Fail.
    int saved = errno;
    iconv_close(cd);
    errno = saved;
    if (ok) out = std::move(result);
    return ok;
}

}  // namespace

bool Utf82Unicode(const std::string& in, std::wstring& out, std::wstring* error) {
    std::wstring result;
    if (!DecodeUtf8(in, result)) return Fail(error, L"Utf82Unicode", EILSEQ);
    out = std::move(result);
    return true;
}

bool Unicode2Utf8(const std::wstring& in, std::string& out, std::wstring* error) {
    std::string result;
    if (!EncodeUtf8(in, result)) return Fail(error, L"Unicode2Utf8", EILSEQ);
    out = std::move(result);
    return true;
}

bool Acsi2WideByte(const std::string& in, std::wstring& out, std::wstring* error) {
    std::wstring result;
    // The locale's character set is read again on every call.
    if (!IconvAll("WCHAR_T", LocaleCharset().c_str(), in, result))
        return Fail(error, L"Acsi2WideByte", errno);
    out = std::move(result);
    return true;
}

bool WideByte2Acsi(const std::wstring& in, std::string& out, std::wstring* error) {
    std::string result;
    if (!IconvAll(LocaleCharset().c_str(), "WCHAR_T", in, result))
        return Fail(error, L"WideByte2Acsi", errno);
    out = std::move(result);
    return true;
}

bool Utf82Acsi(const std::string& in, std::string& out, std::wstring* error) {
    std::wstring wide;
    // Short-circuits: on the first failure, error holds that step's text, and out is untouched
    // because the wide text is only an intermediate.
    return Utf82Unicode(in, wide, error) && WideByte2Acsi(wide, out, error);
}

bool Acsi2Utf8(const std::string& in, std::string& out, std::wstring* error) {
    std::wstring wide;
    return Acsi2WideByte(in, wide, error) && Unicode2Utf8(wide, out, error);
}

std::wstring Utf82Unicode(const std::string& in) {
    std::wstring out;
    // The result is ignored, since a failed conversion leaves out empty and the empty text is
    // returned.
    Utf82Unicode(in, out, nullptr);
    return out;
}

std::string Unicode2Utf8(const std::wstring& in) {
    std::string out;
    Unicode2Utf8(in, out, nullptr);
    return out;
}

std::wstring Acsi2WideByte(const std::string& in) {
    std::wstring out;
    Acsi2WideByte(in, out, nullptr);
    return out;
}

std::string WideByte2Acsi(const std::wstring& in) {
    std::string out;
    WideByte2Acsi(in, out, nullptr);
    return out;
}

std::string Utf82Acsi(const std::string& in) {
    std::string out;
    Utf82Acsi(in, out, nullptr);
    return out;
}

std::string Acsi2Utf8(const std::string& in) {
    std::string out;
    Acsi2Utf8(in, out, nullptr);
    return out;
}

bool IsUtf8Text(std::string_view bytes) {
    int expected = 0;
    bool sawHigh = false;
    for (char ch : bytes) {
        auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80) sawHigh = true;
        if (expected > 0) {
            // Only 0x80 to 0xBF continue a sequence.
            if (b < 0x80 || b > 0xBF) return false;
            --expected;
            continue;
        }
        if (b < 0x80) continue;
        if (b <= 0xBF) return false;
        // Only the count of continuation bytes is checked, not overlong forms or the value. Leads
        // up to 0xF7 take up to three, 0xFC and 0xFD take five, and other bytes above 0xF7 take
        // four.
        if (b <= 0xDF)
            expected = 1;
        else if (b <= 0xEF)
            expected = 2;
        else if (b <= 0xF7)
            expected = 3;
        else if (b == 0xFC || b == 0xFD)
            expected = 5;
        else
            expected = 4;
    }
    // Example: C3 A9 gives true, "abc" gives false because it has no high byte, and a lone C3
    // gives false because a continuation is still expected.
    return expected == 0 && sawHigh;
}
