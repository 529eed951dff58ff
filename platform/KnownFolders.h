#pragma once
// The folders the desktop defines for the user, read from the environment on
// every call (no caching, so tests can point them elsewhere). Any thread.
// Results never end with '/'; an empty text means "cannot be resolved".

#include <string>

// The home folder: $HOME when absolute, else the account's entry.
std::wstring HomeFolder();
// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::wstring XdgDataHome();
// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::wstring XdgConfigHome();
// XDG_DOWNLOAD_DIR from $XDG_CONFIG_HOME/user-dirs.dirs ("$HOME/..." or an
// absolute path), else $HOME/Downloads.
std::wstring XdgDownloadDir();
// XDG_PICTURES_DIR from the same file; empty when the file does not name one
// (no guess: a desktop without the file has no Pictures folder of its own).
std::wstring XdgPicturesDir();
// $TMPDIR when it is an absolute path, else /tmp.
std::wstring SystemTempDir();

// The folder of the running program (from /proc/self/exe); where programs and
// modules installed beside it are found. Empty when it cannot be read.
std::wstring ProgramDir();
