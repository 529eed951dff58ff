#pragma once
// Trimming and splitting of wide text. Re-entrant; any thread.

#include <string>
#include <vector>

// Trims spaces, tabs, carriage returns and line feeds, one character class
// after the other in that order (so "\t x" keeps its space: the space pass ran
// before the tab was gone).
std::wstring Trim(const std::wstring& text);

// Removes leading and trailing characters that belong to `set`. An empty text
// or an empty set returns the text unchanged.
std::wstring TrimSet(const std::wstring& text, const std::wstring& set);

// Appends the pieces of `text` between occurrences of any character of
// `delimiter` to `out` (which is not cleared). Empty pieces are kept, except
// that nothing is appended after a final delimiter. With trimEach every piece
// goes through Trim first.
void Split(const std::wstring& text, const std::wstring& delimiter, std::vector<std::wstring>& out,
           bool trimEach);
