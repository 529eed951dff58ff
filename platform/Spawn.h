#pragma once
// Starting another program with an argument vector, never through a shell:
// argv[0] is the program (searched on $PATH when it holds no '/'), the rest
// are passed as they are, so no character in them can change what runs.
// Any thread.

#include <string>
#include <vector>

enum class SpawnOutput { Inherit, Hidden };  // Hidden: stdin, stdout, stderr to /dev/null

struct SpawnResult {
    bool started = false;  // false: the program could not be started (see error)
    int error = 0;         // errno of the failed start, e.g. ENOENT (2) when not found
    int exitCode = -1;     // exit status; 128 + signal number when killed by a signal
};

// Starts the program and waits for it to end.
SpawnResult RunProgram(const std::vector<std::wstring>& argv, SpawnOutput output);

// Starts the program without waiting (it is reaped in the background).
// Returns 0 when started, else the errno of the failure.
int StartProgram(const std::vector<std::wstring>& argv, SpawnOutput output);

// The argument vector as one line for display only (never executed).
std::wstring CommandLineText(const std::vector<std::wstring>& argv);
