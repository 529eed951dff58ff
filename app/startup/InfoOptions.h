#pragma once
// The two options the program answers without opening a window: --help and
// --version (before a "--", after which every argument is a file name). Any
// thread; writes to standard output.

#include <optional>

// The exit code when an argument asked for help or the version (the text is
// printed), nothing when the program is to start as usual.
std::optional<int> AnswerInfoOption(int argc, char** argv);

// The texts they print.
const char* ProgramUsage();
const char* ProgramVersion();
