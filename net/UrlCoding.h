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

// A form body (application/x-www-form-urlencoded) as a form server decodes
// it: key=value pairs in key order joined by "&", every byte of keys and
// values escaped except letters, digits and ". _ - *" (a space becomes "+";
// "%" and "+" are escaped too), so any value arrives exactly as given and an
// "&" or "=" inside one can never start another field.
std::string BuildForm(const std::map<std::string, std::string>& pairs);

// True when the address uses http or https (case-insensitive scheme), the
// only protocols the client speaks.
bool IsHttpAddress(const std::string& url);
bool IsHttpAddress(const std::wstring& url);
