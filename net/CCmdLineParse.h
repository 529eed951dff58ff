#pragma once
// Parses and builds "/key=value" parameter texts, such as the updater's
// /appfile="…" /ppid="…" /verinfo="…". Keys keep their leading '/'; parsed keys
// are lower-cased. One thread at a time.

#include <map>
#include <string>
#include <vector>

#include "base/CRegEx.h"
#include "base/CUniteBase.h"

class CCmdLineParse : public CUniteBase {
public:
    CCmdLineParse() = default;
    // Arguments 1 to argc-1 joined with single spaces (argument 0 is the program).
    CCmdLineParse(int argc, const char* const* argv);
    CCmdLineParse(int argc, const wchar_t* const* argv);

    // Every "/key=value" or /key="value with blanks" of text into the map
    // (cleared first; a later duplicate wins). False, with the last error set,
    // when there is none.
    bool Parse(const std::wstring& text);
    bool Parse() { return Parse(m_text); }

    // The value of key (any case) without its surrounding double quotes and
    // trimmed; false when key is empty or unknown.
    bool Get(std::wstring key, std::wstring& out) const;
    // Stores key exactly as given.
    void Set(const std::wstring& key, const std::wstring& value);

    // key="value" pairs in key order, separated by one blank.
    void Build(std::wstring& out) const;
    // The same pairs as an argument vector, one key="value" per argument, so
    // that joining them with blanks gives Build's text.
    std::vector<std::wstring> BuildArgs() const;

    const std::wstring& text() const { return m_text; }

private:
    std::wstring m_text;
    CRegExW m_regex;
    std::map<std::wstring, std::wstring> m_pairs;
};
