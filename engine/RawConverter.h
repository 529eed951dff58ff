#pragma once
// The Nikon raw path: an outside converter program turns the raw file into a
// PNG. The converter is our own `magick` program and is looked for only beside
// the running program, never on $PATH (where ImageMagick's own converter may
// sit). It is started with an argument vector, never through a shell, so no
// file name can change what runs.
//
// Threads: any thread; each call blocks until the converter has ended.

#include <string>
#include <vector>

// The converter beside the running program: the folder of /proc/self/exe
// followed by "magick". Empty when the running program cannot be found.
std::wstring ConverterPath();

// Runs `converter mynef:SRC -auto-orient PNG`; true when it ran and exited 0.
bool ConvertNefToPng(const std::wstring& converter, const std::wstring& srcPath,
                     const std::wstring& pngPath);
// The same with ConverterPath().
bool ConvertNefToPng(const std::wstring& srcPath, const std::wstring& pngPath);

// Starts argv[0] with the rest as its arguments, its standard streams on
// /dev/null, and waits for it. True when it exited with code 0. When it
// cannot be started, "CreateProcess failed (N).\n" with the errno value goes
// to standard error.
bool RunHidden(const std::vector<std::wstring>& argv);
