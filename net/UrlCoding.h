#pragma once
// URL text helpers of the HTTP client. Pure functions on narrow byte strings;
// re-entrant, any thread.

#include <map>
#include <string>

// Decodes "%XY" escapes except those naming a letter, a digit or one of
// ! $ & ' ( ) * + , - . / : ; = ? _ @ or "%" (they stay escaped, so decoding
// never changes the meaning of a URL's reserved characters or makes a new
// escape); "+" becomes a space.
std::string UrlDecodeKeep(const std::string& text);

// Escapes every byte except letters, digits, ". _ - *" and existing "%XY"
// escapes (and, with keepReserved, "/ : ? & ="); a space becomes "+".
// Escapes use upper-case hexadecimal digits.
std::string UrlEncode(const std::string& text, bool keepReserved);

// What the client sends for a URL given by a caller: decoded with
// UrlDecodeKeep, brought to UTF-8 (a URL in the locale's character set is
// converted), then escaped with UrlEncode(…, true). Pure ASCII passes the
// character-set steps unchanged.
std::string NormalizeUrl(const std::string& url);

// key=value pairs in key order joined by "&"; with encode, keys and values
// each pass UrlEncode(…, false) first.
std::string BuildQuery(const std::map<std::string, std::string>& pairs, bool encode);

// True when the address uses http or https (case-insensitive scheme), the
// only protocols the client speaks.
bool IsHttpAddress(const std::string& url);
bool IsHttpAddress(const std::wstring& url);
