/*
 * Reads and rewrites INI files while keeping each line's text and ending as they were. Load reads
 * the bytes, picks the encoding from the byte-order mark and splits the text into Line records.
 * Locate finds the section, the key and where a new key goes. WriteProfileString edits the Line
 * list, Encode turns it back into bytes in the file's own encoding, and ReplaceFile swaps them in
 * through a temporary file and a rename. Readers and writers both take g_writeMutex, so within
 * this process no load overlaps a write cycle.
 */
#include "platform/ProfileIni.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Text.h"
#include "platform/UniqueFd.h"

namespace {

// The encoding the document is written back in; Load sets it from the byte-order mark it finds.
enum class Encoding { Utf16Le, Utf8Bom, Utf8 };

struct Line {
    std::wstring text;
    std::wstring eol;  // "\r\n", "\n" or empty for a last line without one
};

// One parsed file. A missing or empty file keeps Utf16Le, so it is written as UTF-16LE with a BOM,
// and eol stays "\r\n" until SplitLines meets a first line break.
struct Document {
    Encoding encoding = Encoding::Utf16Le;
    std::vector<Line> lines;
    std::wstring eol = L"\r\n";  // used for lines we add
};

std::mutex g_writeMutex;  // serialises read-modify-write cycles in this process

// On a failed open, `missing` is true only for ENOENT, which Load treats as an empty document
// rather than an error; reads cut short by a signal are retried.
bool ReadAll(const std::string& path, std::string& bytes, bool& missing) {
    missing = false;
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        missing = errno == ENOENT;
        return false;
    }
    bytes.clear();
    char buffer[8192];
    while (true) {
        const ssize_t n = read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

// UTF-16LE code units to code points. An unpaired surrogate is kept as its
// own value, so it is written back unchanged.
std::wstring DecodeUtf16Le(const std::string& bytes, size_t offset) {
    std::wstring out;
    for (size_t i = offset; i + 1 < bytes.size(); i += 2) {
        char32_t unit =
            static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
            char32_t low = static_cast<unsigned char>(bytes[i + 2]) |
                           (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Example: units D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and
                // i also skips the low unit.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

// The inverse of DecodeUtf16Le: 0x1F600 minus 0x10000 is 0xF600, giving D83D (0xD800 + 0x3D) and
// DE00 (0xDC00 + 0x200); any other value goes out as its low 16 bits.
void AppendUtf16Le(std::string& out, const std::wstring& text) {
    auto unit = [&out](char32_t u) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>((u >> 8) & 0xFF));
    };
    for (wchar_t wc : text) {
        auto cp = static_cast<char32_t>(wc);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            unit(0xD800 + (cp >> 10));
            unit(0xDC00 + (cp & 0x3FF));
        } else {
            unit(cp & 0xFFFF);
        }
    }
}

// Splits on '\n' only, so a lone '\r' stays in the text. Example: "a\r\nb" gives {"a", "\r\n"} and
// {"b", ""}. Text ending in a break yields no empty last line, and empty text yields no lines. The
// first break found sets the ending used for added lines.
void SplitLines(const std::wstring& text, Document& doc) {
    bool eolSeen = false;
    size_t start = 0;
    while (start < text.size()) {
        const auto lf = text.find(L'\n', start);
        Line line;
        if (lf == std::wstring::npos) {
            line.text = text.substr(start);
            start = text.size();
        } else {
            size_t end = lf;
            line.eol = L"\n";
            if (end > start && text[end - 1] == L'\r') {
                --end;
                line.eol = L"\r\n";
            }
            line.text = text.substr(start, end - start);
            start = lf + 1;
            if (!eolSeen) {
                doc.eol = line.eol;
                eolSeen = true;
            }
        }
        doc.lines.push_back(std::move(line));
    }
}

// Parses the file; nullopt when it exists but cannot be read or decoded (a
// writer must then leave it alone). A missing file is an empty document.
std::optional<Document> Load(const std::string& path) {
    Document doc;
    std::string bytes;
    bool missing = false;
    if (!ReadAll(path, bytes, missing)) {
        if (missing) return doc;
        return std::nullopt;
    }
    std::wstring text;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        doc.encoding = Encoding::Utf16Le;
        text = DecodeUtf16Le(bytes, 2);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        doc.encoding = Encoding::Utf8Bom;
        // Bytes that are not valid UTF-8 fail the whole load, so a writer leaves them alone rather
        // than rewriting them.
        if (!Utf82Unicode(bytes.substr(3), text)) return std::nullopt;
    } else {
        // An empty file has no mark to go by, so it is handled like a missing one.
        doc.encoding = bytes.empty() ? Encoding::Utf16Le : Encoding::Utf8;
        if (!Utf82Unicode(bytes, text)) return std::nullopt;
    }
    SplitLines(text, doc);
    return doc;
}

// Rebuilds the text from each line plus its own ending and puts back the same mark; only the UTF-8
// conversion can fail, and its nullopt stops the write.
std::optional<std::string> Encode(const Document& doc) {
    std::wstring text;
    for (const Line& line : doc.lines) text += line.text + line.eol;
    std::string bytes;
    if (doc.encoding == Encoding::Utf16Le) {
        bytes = "\xFF\xFE";
        AppendUtf16Le(bytes, text);
        return bytes;
    }
    std::string utf8;
    if (!Unicode2Utf8(text, utf8)) return std::nullopt;
    return (doc.encoding == Encoding::Utf8Bom ? std::string("\xEF\xBB\xBF") : std::string()) + utf8;
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::wstring TrimBlanks(const std::wstring& text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && IsBlank(text[first])) ++first;
    while (last > first && IsBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Folds only A-Z, so "Main" matches "MAIN" but other letters must match exactly.
bool SameName(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// "[name]" -> name; nullopt for any other line.
std::optional<std::wstring> SectionOf(const std::wstring& line) {
    const std::wstring trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() != L'[') return std::nullopt;
    const auto close = trimmed.find(L']');
    return TrimBlanks(
        trimmed.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

// "key = value" -> key; nullopt for comments and lines without '='.
std::optional<std::wstring> KeyOf(const std::wstring& line) {
    // The key is the trimmed text before the first '=', so "  Path = a=b" gives "Path".
    const std::wstring trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() == L';') return std::nullopt;
    const auto eq = trimmed.find(L'=');
    if (eq == std::wstring::npos) return std::nullopt;
    return TrimBlanks(trimmed.substr(0, eq));
}

// Called only on key lines, which hold '='. Example: a value of "a b" in double quotes gives a b,
// while 'a" keeps both marks because they differ.
std::wstring ValueOf(const std::wstring& line) {
    std::wstring value = TrimBlanks(line.substr(line.find(L'=') + 1));
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

struct Position {
    std::optional<size_t> section;  // index of the "[section]" line
    std::optional<size_t> key;      // index of the key's line
    size_t insertAt = 0;            // after the section's last non-blank line
};

// Only the first section with the name is searched: the next header after it ends the loop. Inside
// it the first matching key wins, and insertAt moves past each non-blank line. Example: "[a]",
// "x=1", "", "[b]" looking for a/y gives section 0, no key and insertAt 2, leaving the blank line
// below a new key.
Position Locate(const Document& doc, const std::wstring& section, const std::wstring& key) {
    Position pos;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const auto name = SectionOf(doc.lines[i].text);
        if (!name) continue;
        if (pos.section) break;  // the section we were in has ended
        if (!SameName(*name, section)) continue;
        pos.section = i;
        pos.insertAt = i + 1;
        for (size_t j = i + 1; j < doc.lines.size() && !SectionOf(doc.lines[j].text); ++j) {
            if (!TrimBlanks(doc.lines[j].text).empty()) pos.insertAt = j + 1;
            const auto found = KeyOf(doc.lines[j].text);
            if (!pos.key && found && SameName(*found, key)) pos.key = j;
        }
    }
    return pos;
}

bool HasLineBreak(const std::wstring& text) {
    return text.find_first_of(L"\r\n") != std::wstring::npos;
}

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, keeping the old file's permissions.
bool ReplaceFile(const std::string& path, const std::string& bytes) {
    std::string target = path;
    if (char* resolved = realpath(path.c_str(), nullptr)) {
        target = resolved;  // write beside the real file, not over a link
        free(resolved);
    }
    // The temporary file sits in the target's folder so that the rename stays on one file system.
    std::string temp = target + ".XXXXXX";
    UniqueFd fd(mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) return false;
    struct stat old {};
    // An existing file passes on its permission bits; a new one keeps the 0600 that mkostemp
    // gives.
    if (stat(target.c_str(), &old) == 0) fchmod(fd.get(), old.st_mode & 07777);
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // The data is on disk before the rename makes the name point to it.
    ok = ok && fsync(fd.get()) == 0;
    ok = fd.Close() && ok;
    ok = ok && rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}

}  // namespace

std::wstring ReadProfileString(const std::wstring& path, const std::wstring& section,
                               const std::wstring& key, const std::wstring& defaultValue,
                               std::size_t bufferChars) {
    if (bufferChars == 0) return {};
    std::wstring result = defaultValue;
    while (!result.empty() && IsBlank(result.back())) result.pop_back();
    std::string bytes;
    if (Unicode2Utf8(path, bytes) && !bytes.empty()) {
        std::optional<Document> doc;
        {
            // The writers' lock keeps this load from running in the middle of another thread's
            // write cycle.
            std::lock_guard<std::mutex> lock(g_writeMutex);
            doc = Load(bytes);
        }
        if (doc) {
            const Position pos = Locate(*doc, section, key);
            if (pos.key) result = ValueOf(doc->lines[*pos.key].text);
        }
    }
    // Example: with bufferChars 260 at most 259 characters come back.
    if (result.size() > bufferChars - 1) result.resize(bufferChars - 1);
    return result;
}

bool WriteProfileString(const std::wstring& path, const std::wstring& section,
                        const std::wstring& key, const std::wstring& value) {
    const std::wstring cleanSection = TrimBlanks(section);
    const std::wstring cleanKey = TrimBlanks(key);
    // Each refused case would make the line read back differently; a key "a=b" would turn into key
    // "a" with value "b=...".
    if (cleanSection.empty() || cleanKey.empty() || HasLineBreak(section) || HasLineBreak(key) ||
        HasLineBreak(value) || cleanSection.find(L']') != std::wstring::npos ||
        cleanKey.find(L'=') != std::wstring::npos || cleanKey.front() == L'[' ||
        cleanKey.front() == L';')
        return false;
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return false;

    // Held from load to rename, so two threads writing different keys cannot both start from the
    // old file and lose one update.
    std::lock_guard<std::mutex> lock(g_writeMutex);
    std::optional<Document> doc = Load(bytes);
    if (!doc) return false;
    // The value is written as given, without quotes, so blanks at its ends are lost when it is
    // read back.
    const std::wstring text = cleanKey + L"=" + value;
    const Position pos = Locate(*doc, cleanSection, cleanKey);
    if (pos.key) {
        doc->lines[*pos.key].text = text;
    } else {
        auto& lines = doc->lines;
        size_t at = pos.section ? pos.insertAt : lines.size();
        // A last line without an ending gets one first, or the new line would join it. Example:
        // "[a]\nx=1" plus a/y=2 becomes "[a]\nx=1\ny=2\n".
        if (at > 0 && lines[at - 1].eol.empty()) lines[at - 1].eol = doc->eol;
        if (!pos.section)
            lines.insert(lines.begin() + at++, Line{L"[" + cleanSection + L"]", doc->eol});
        lines.insert(lines.begin() + at, Line{text, doc->eol});
    }
    const std::optional<std::string> encoded = Encode(*doc);
    return encoded && ReplaceFile(bytes, *encoded);
}

bool CreateEmptyProfile(const std::wstring& path) {
    std::string bytes;
    if (!Unicode2Utf8(path, bytes) || bytes.empty()) return false;
    // O_EXCL creates the file only when nothing is at the path, so an existing profile is not
    // truncated and EEXIST counts as success.
    UniqueFd fd(open(bytes.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.valid()) return errno == EEXIST;
    const char bom[2] = {'\xFF', '\xFE'};
    const bool ok = write(fd.get(), bom, 2) == 2;
    return fd.Close() && ok;
}
