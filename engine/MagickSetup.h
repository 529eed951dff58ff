#pragma once
// The image library in this process: preparing the process for it, and
// starting it, once, before any image is read.
//
// PrepareProcessForImages, the one call that changes the process: call it at
// the top of main, before any thread exists (it sets environment variables
// and the C library's allocator settings, for every thread). It
//  - points the library's temporary files at our private folder
//    CAppPath::GetMagickTempDir(), so that clearing "magick-*" files never
//    touches another program's files;
//  - puts our own security policy (policy.xml, shipped with the program)
//    first on the library's configuration path;
//  - limits the library to one thread per image operation (unless
//    MAGICK_THREAD_LIMIT is already set): the program's own threads already
//    run images side by side;
//  - keeps freed image memory in the process between images (malloc
//    settings) instead of mapping it afresh for each one.
//
// StartImageLibrary changes nothing process-wide: it makes the private temp
// folder (mode 0700), initialises the library and runs a self-test that the
// policy is in force (script and network coders, "@" and "|" names refused;
// resource limits set). It fails when the process was not prepared. When any
// step fails, the library is not used: every read of the engine refuses with
// ImageLibraryError().
//
// Threads: PrepareProcessForImages on the main thread before any other
// thread; the rest any thread, any number of times (the work happens once).

#include <string>

// See above. Later calls do nothing.
void PrepareProcessForImages();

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
