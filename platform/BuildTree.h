#pragma once
// Whether the running program is one the build left in the build tree (its
// bin/ folder, or a test, benchmark or tool folder of the build), as opposed to
// an installed copy — wherever that was installed, even into a folder inside
// the build tree such as build/stage. Only a program running from the build
// may read the source tree's copies of its data files (settings, image
// library policy); an installed one reads only what was installed with it.
// Any thread; pure apart from reading /proc/self/exe.

#include <string>

// The same question for a program folder (UTF-8, ending with '/') against a
// build tree (no trailing '/'): true for buildTree/bin/ itself and for folders
// under buildTree/tests/, buildTree/bench/ and buildTree/tools/.
bool IsBuildOutputFolder(const std::string& programFolder, const std::string& buildTree);

// For this process, against the build tree it was compiled in (false when it
// is unknown).
bool RunsFromBuildTree();
