#pragma once
// Conversions between narrow and wide text.
//
// Wide text is std::wstring (one code point per wchar_t). "UTF-8" is always
// UTF-8; "Acsi" is the character set of the process's locale as the
// environment sets it (LC_ALL / LC_CTYPE / LANG), which stands in for the
// ANSI code page of the original design.
//
// Every conversion returns true on success and leaves `out` untouched on
// failure; when `error` is given it then receives a text such as
// "Err:Utf82Unicode,无法获取转换大小,84" (the last number is the errno value).
// Invalid input fails: malformed UTF-8, wide text holding a surrogate or a
// value above U+10FFFF, or a character the locale's set cannot express.
// The plain forms return the converted text, or an empty text on failure.
//
// All functions are re-entrant and may be called from any thread.

#include <string>
#include <string_view>

bool Utf82Unicode(const std::string& in, std::wstring& out, std::wstring* error = nullptr);
bool Unicode2Utf8(const std::wstring& in, std::string& out, std::wstring* error = nullptr);
bool Acsi2WideByte(const std::string& in, std::wstring& out, std::wstring* error = nullptr);
bool WideByte2Acsi(const std::wstring& in, std::string& out, std::wstring* error = nullptr);
// UTF-8 -> locale set (Utf82Unicode, then WideByte2Acsi); stops at the first failure.
bool Utf82Acsi(const std::string& in, std::string& out, std::wstring* error = nullptr);
// Locale set -> UTF-8 (Acsi2WideByte, then Unicode2Utf8); stops at the first failure.
bool Acsi2Utf8(const std::string& in, std::string& out, std::wstring* error = nullptr);

std::wstring Utf82Unicode(const std::string& in);
std::string Unicode2Utf8(const std::wstring& in);
std::wstring Acsi2WideByte(const std::string& in);
std::string WideByte2Acsi(const std::wstring& in);
std::string Utf82Acsi(const std::string& in);
std::string Acsi2Utf8(const std::string& in);

// True when `bytes` is well-formed by the lead/continuation byte rule AND holds
// at least one byte of 0x80 or above: pure ASCII is deliberately not "UTF-8
// text" here, so callers can tell it from text that needs no conversion.
bool IsUtf8Text(std::string_view bytes);
