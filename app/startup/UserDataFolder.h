#pragma once
// The user's data folder on the first start. A system-wide installation
// cannot make it for every user of the machine, so the program makes what it
// needs itself: the folder (and its missing parents, mode 0700; a folder
// that holds no config.ini yet is made private too), its temp folder, and a
// copy of each file the installation ships as the folder's defaults
// (config.ini) that the user's folder lacks. What is already there is never
// changed. Main thread, before any worker starts; returns plain values.

#include <string>

// The folder of the data folder's shipped defaults, ending with '/': the
// installed, read-only "defaults/" beside the program; a program running
// from the build reads the source tree's copy. Empty when none is found
// (a damaged installation).
std::wstring ShippedDefaultsDir();

// Makes {data} and {data}temp/ and copies into {data} each plain file of
// defaultsDir (ending with '/') that {data} does not hold yet. A copy appears
// whole or not at all, so a start that dies half-way or a second copy
// starting at the same moment never leaves a cut file. False, with a reason
// in error, when a folder or a copy could not be made (what could be made
// stays); an empty or missing defaultsDir copies nothing and is no error.
bool PrepareUserDataFolder(const std::wstring& defaultsDir, std::string& error);
