#pragma once
// The files and folders the program was started with (a file manager's "Open
// with", a terminal): every argument that is not an option, as an absolute
// path; file:// addresses are decoded. Options of the window toolkit and
// their values are skipped; after "--" every argument is a path. Any thread.

#include <string>
#include <vector>

std::vector<std::wstring> PathsFromArguments(int argc, char** argv);
