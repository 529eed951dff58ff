/*
 * Answers --help, -h and --version before the window starts: AnswerInfoOption scans the arguments
 * in order and prints the text from ProgramUsage or ProgramVersion to standard output.
 */
#include "app/startup/InfoOptions.h"

#include <cstdio>
#include <string_view>

const char* ProgramUsage() {
    return "Usage: kestrune [FILE-OR-FOLDER...]\n"
           "Opens the Kestrune window and adds the files and folders given to its list. When\n"
           "Kestrune is already running, its window comes to the front and gets them.\n"
           "\n"
           "      --help       show this text\n"
           "      --version    show the version\n"
           "\n"
           "Put -- before names that begin with a dash. kestrune-cli compresses without a "
           "window.\n";
}

const char* ProgramVersion() {
#ifdef KESTRUNE_VERSION
    // KESTRUNE_VERSION must expand to a string literal, since it is joined to its neighbouring
    // literals at compile time.
    return "kestrune " KESTRUNE_VERSION "\n";
#else
    return "kestrune\n";
#endif
}

std::optional<int> AnswerInfoOption(int argc, char** argv) {
    // The first info option found wins, so "kestrune a.txt --version" prints the version, while
    // "kestrune -- --help" starts as usual with --help as a name.
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--") break;
        const char* text = argument == "--help" || argument == "-h" ? ProgramUsage()
                           : argument == "--version"                ? ProgramVersion()
                                                                    : nullptr;
        if (text) {
            std::fputs(text, stdout);
            return 0;
        }
    }
    return std::nullopt;
}
