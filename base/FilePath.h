#pragma once
// File names as the system has them: bytes, most often UTF-8 but not always.
//
// The program's text is wide (std::wstring, one code point per wchar_t). A
// file name travels through that text without loss: each byte that is not
// part of a valid UTF-8 sequence becomes the code point U+DC80 + byte, which
// no UTF-8 decoding ever gives (it is a surrogate), and turns back into that
// byte when the name is used. Shown to a person, such a code point reads
// "\xNN" (two upper-case hex digits).
//
// FilePath holds the bytes. The engine converts a wide path once, where it
// enters, and below that passes FilePath only. The one failure rule: wide
// text holding a code point that is neither a character nor an escaped byte
// (a surrogate of its own, a value above U+10FFFF) gives the empty path, and
// every use of the empty path fails as for a name that does not exist.
//
// All functions are re-entrant; a FilePath is a plain value, any thread.

#include <string>
#include <string_view>

// The wide text of a file name's bytes (never fails).
std::wstring WidenFileName(std::string_view bytes);

// The bytes of a file name's wide text. False, with `bytes` untouched, for a
// code point no file name byte maps to.
bool NarrowFileName(const std::wstring& text, std::string& bytes);

// The text as a person reads it: each escaped byte as "\xNN", the rest as it is.
std::wstring ShownFileName(const std::wstring& text);

class FilePath {
public:
    FilePath() = default;
    // The path from its bytes, as the system gives them.
    static FilePath FromBytes(std::string bytes);
    // The path from the program's wide text; empty when it cannot be (above).
    static FilePath FromWide(const std::wstring& text);

    const std::string& Bytes() const { return m_bytes; }
    const char* CStr() const { return m_bytes.c_str(); }
    bool Empty() const { return m_bytes.empty(); }

    // The path as the program's wide text (WidenFileName).
    std::wstring Wide() const { return WidenFileName(m_bytes); }
    // The path as UTF-8 text for messages, stray bytes as "\xNN".
    std::string Shown() const;

    // The text after the last dot of the last component, lower-cased (ASCII
    // letters only); empty when there is none.
    std::string LowerExtension() const;
    // Everything up to and including the last '/'; empty when there is none.
    FilePath Folder() const;
    // The last component without its extension.
    std::string Stem() const;
    // This path with `tail` appended as it is (no separator added).
    FilePath operator+(std::string_view tail) const {
        return FromBytes(m_bytes + std::string(tail));
    }

    bool operator==(const FilePath&) const = default;

private:
    std::string m_bytes;
};
