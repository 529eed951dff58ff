#pragma once
// Texts the window shows, written in the source language (Chinese, UTF-8) in
// the code that makes them, and looked up in the window's translation.
//
// Code below the window layer has no Qt; the window installs the look-up once
// at start-up (ui/SLanguage), before any worker runs. Without one (the
// command-line tool, most tests) every text comes back as written.
//
// TrText's arguments must be string literals: the translation tools collect
// them from the source (lupdate, with TrText as an alias of translate). A text
// kept as data (a row state) is marked where it is defined and looked up where
// it is shown, with TrTextOf.
//
// All functions may be called from any thread; the hook is set once.

#include <string>

using TrHook = std::string (*)(const char* context, const char* sourceUtf8);
void SetTrHook(TrHook hook);

std::wstring TrText(const char* context, const char* sourceUtf8);
std::wstring TrTextOf(const char* context, const std::wstring& source);
// The text with its lowest-numbered place holder (%1 .. %9) replaced by value,
// so a translation may put the values in another order.
std::wstring TrArg(std::wstring text, const std::wstring& value);
