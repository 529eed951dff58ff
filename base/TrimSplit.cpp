/*
 * Trims wide text by character sets, and splits it at delimiter characters into a caller's vector.
 */
#include "base/TrimSplit.h"

std::wstring TrimSet(const std::wstring& text, const std::wstring& set) {
    if (text.empty() || set.empty()) return text;
    const auto first = text.find_first_not_of(set);
    // Every character is in the set, so nothing is left.
    if (first == std::wstring::npos) return {};
    const auto last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

std::wstring Trim(const std::wstring& text) {
    if (text.empty()) return text;
    std::wstring result = TrimSet(text, L" ");
    result = TrimSet(result, L"\t");
    result = TrimSet(result, L"\r");
    return TrimSet(result, L"\n");
}

void Split(const std::wstring& text, const std::wstring& delimiter, std::vector<std::wstring>& out,
           bool trimEach) {
    // An empty delimiter never matches: the whole text is one piece.
    std::size_t start = 0;
    while (!delimiter.empty()) {
        const auto pos = text.find_first_of(delimiter, start);
        if (pos == std::wstring::npos) break;
        std::wstring piece = text.substr(start, pos - start);
        out.push_back(trimEach ? Trim(piece) : piece);
        start = pos + delimiter.size();
        // A final delimiter ends the split here. "a," gives only "a", while "a,,b" gives "a", ""
        // and "b".
        if (start >= text.size()) return;
    }
    // This also appends text with no delimiter, or with an empty delimiter, as one piece; empty
    // text appends nothing.
    if (start < text.size()) {
        std::wstring rest = text.substr(start);
        out.push_back(trimEach ? Trim(rest) : rest);
    }
}
