#include "net/UrlCoding.h"

#include <cctype>
#include <cstring>

#include "base/Text.h"

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsEscapeAt(const std::string& text, size_t i) {
    return text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
           HexValue(text[i + 2]) >= 0;
}

bool IsAsciiAlnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters whose escapes UrlDecodeKeep leaves alone. "%25" is among them:
// decoded, its "%" could join the next two characters into an escape the
// caller never wrote ("%2541" would reach the server as "A").
bool KeepsEscape(unsigned char v) {
    return IsAsciiAlnum(v) || (v != 0 && std::strchr("!$&'()*+,-./:;=?_@%", v) != nullptr);
}

}  // namespace

std::string UrlDecodeKeep(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsEscapeAt(text, i)) {
            const auto v =
                static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            if (KeepsEscape(v))
                out.append(text, i, 3);
            else
                out.push_back(static_cast<char>(v));
            i += 2;
        } else if (c == '+') {
            out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    return out;
}

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Escapes every byte but the unreserved ones; unlike UrlEncode it keeps no
// existing escape: "%41" is a value's text, not an "A".
std::string FormEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size() * 3);
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == ' ') {
            out.push_back('+');
        } else if (IsAsciiAlnum(c) || c == '.' || c == '_' || c == '-' || c == '*') {
            out.push_back(byte);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace

std::string BuildForm(const std::map<std::string, std::string>& pairs) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        out += FormEncode(key);
        out.push_back('=');
        out += FormEncode(value);
    }
    return out;
}

std::string UrlEncode(const std::string& text, bool keepReserved) {
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == ' ') {
            out.push_back('+');
        } else if (IsEscapeAt(text, i)) {
            out.append(text, i, 3);
            i += 2;
        } else if (IsAsciiAlnum(c) || c == '.' || c == '_' || c == '-' || c == '*' ||
                   (keepReserved && (c == '/' || c == ':' || c == '?' || c == '&' || c == '='))) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string NormalizeUrl(const std::string& url) {
    std::string text = UrlDecodeKeep(url);
    // A URL given in UTF-8 is first tried in the locale's set, and one that is
    // (then) not UTF-8 is brought to UTF-8, so both spellings of a name end up
    // as the same UTF-8 bytes. A failed conversion keeps the text as it is.
    std::string converted;
    if (IsUtf8Text(text) && Utf82Acsi(text, converted)) text = converted;
    if (!IsUtf8Text(text) && Acsi2Utf8(text, converted)) text = converted;
    return UrlEncode(text, true);
}

std::string BuildQuery(const std::map<std::string, std::string>& pairs, bool encode) {
    std::string out;
    for (const auto& [key, value] : pairs) {
        if (!out.empty()) out.push_back('&');
        out += encode ? UrlEncode(key, false) : key;
        out.push_back('=');
        out += encode ? UrlEncode(value, false) : value;
    }
    return out;
}

bool IsHttpAddress(const std::string& url) {
    std::string scheme;
    for (char c : url) {
        if (c == ':') break;
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    if (scheme.size() == url.size()) return false;
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0;
}

bool IsHttpAddress(const std::wstring& url) {
    std::string narrow;
    return Unicode2Utf8(url, narrow) && IsHttpAddress(narrow);
}
