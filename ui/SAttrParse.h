#pragma once
// Parsers for attribute values: lengths with units, colours, fonts, margins.
// Pure functions (colour and string references go through SUIDef). Window thread.

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>
#include <optional>

namespace sattr {

// "10", "10px", "10.7", "4dp", "4sp" -> logical pixels, fractions truncated.
// Empty optional when the text is not a number.
std::optional<double> ParseLength(const QString& text);
int ParseInt(const QString& text, int def = 0);
bool ParseBool(const QString& text);

// "a", "h,v" or "l,t,r,b".
std::optional<QMargins> ParseMargins(const QString& text);

// "#RRGGBB", "#RRGGBBAA" (alpha last), "rgb(r,g,b)", "rgba(r,g,b,a)" with an
// integer a in 0..255, "@color/name". Empty optional when it does not parse.
std::optional<QColor> ParseColor(const QString& text);

// "key:value,..." over the given default font (face, size, adding, bold,
// italic, underline, strike, weight). "" gives the default font.
QFont ParseFont(const QString& text, const QFont& defaultFont);

// "@string/name" (and "%name%") resolved through the string table; other text
// unchanged.
QString ResolveString(const QString& text);

}  // namespace sattr
