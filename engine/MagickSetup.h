#pragma once
// Start-up of the image library, once per process, before any image is read.
//
// StartImageLibrary:
//  - points the library's temporary files at our private folder
//    CAppPath::GetMagickTempDir() (created with mode 0700), so that clearing
//    "magick-*" files never touches another program's files;
//  - puts our own security policy (policy.xml, shipped with the program)
//    first on the library's configuration path;
//  - keeps freed image memory in the process between images (malloc
//    settings, process-wide, for every thread) instead of mapping it afresh
//    for each one;
//  - limits the library to one thread per image operation (unless
//    MAGICK_THREAD_LIMIT is already set): the program's own threads already
//    run images side by side;
//  - initialises the library;
//  - runs a self-test that the policy is in force (script and network coders,
//    "@" and "|" names refused; resource limits set).
// When any step fails, the library is not used: every read of the engine
// refuses with ImageLibraryError().
//
// Threads: any thread, any number of times; the work happens once. Call it
// early in main(), before other threads start: it sets environment variables.

#include <string>

// True when the library is ready and its policy is in force.
bool StartImageLibrary();

// True once StartImageLibrary has succeeded.
bool ImageLibraryReady();

// Why the library is not ready (empty when it is).
std::wstring ImageLibraryError();

// The folder holding the policy file in use (UTF-8, no trailing '/'); empty
// before start-up or when none was found.
std::string MagickPolicyDir();

// Runs the policy self-test again, now (start-up runs it once). True when
// denied coders and names are refused. For diagnostics and tests.
bool MagickPolicyInForce(std::wstring* reason = nullptr);
