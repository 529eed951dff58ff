#pragma once
// Product settings: the web addresses of the product, identity values, the
// application key, server addresses and the names of outside modules. None of
// them is a constant in code.
//
// They are read once, on first use, from "kestrune.conf" (UTF-8 lines
// "key = value", '#' starts a comment line) in the program's folder, or from
// the source tree's copy when the program runs from the build tree (never for
// an installed program, see platform/BuildTree.h). In a program running from
// the build tree only, any key can be overridden by the environment variable
// KESTRUNE_SETTING_<KEY>, the key upper-cased with every character other than
// a letter or digit as '_' ("update.url" -> KESTRUNE_SETTING_UPDATE_URL),
// which the tests use; an installed program ignores the environment.
// Thread-safe.

#include <string>

// The value of `key`, or `fallback` when neither the environment nor the file
// sets it.
std::wstring ProductSetting(const std::string& key, const std::wstring& fallback = {});

// The setting read as a flag: "1", "true", "yes" and "on" are true.
bool ProductFlag(const std::string& key, bool fallback = false);

// The settings file that was read (empty when none was found).
std::wstring ProductSettingsFile();
