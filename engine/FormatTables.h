#pragma once
// The two process-wide format tables: which file extensions the program
// accepts, and which format name each format id writes.
//
// Both tables are built on first use and never change afterwards, so any
// thread may read them at any time. The Fill functions exist for the
// start-up order of the window and the engine object; filling again changes
// nothing.

#include <map>
#include <string>

// Lower-case extension (UTF-8, no dot) -> format id; 80 entries. Id 60 stands
// for "any other format" and writes JPEG.
const std::map<std::string, int>& FormatIdByExt();

// Format id -> output format name handed to the image library; 61 entries,
// ids 0 to 60.
const std::map<int, std::wstring>& ExtByFormatId();

void FillFormatIdByExt();
void FillExtByFormatId();

// The output format name of `formatId`; empty when the table has no such id.
std::wstring FormatNameById(int formatId);

// True when the text after the last '.' of `fileName`, lower-cased, has a
// positive id, or is exactly "jpg" (whose id is 0). A name without a '.' or
// ending with one is refused.
bool IsSupportedExt(const std::wstring& fileName);
