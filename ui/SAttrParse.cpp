/*
 * Turns layout attribute text into values: lengths, ints, booleans, margins, colours, fonts and
 * resolved strings. Margins are built on ParseLength, and fonts on ParseLength and ParseInt.
 * Colour and string references are looked up in SUIDef.
 */
#include "ui/SAttrParse.h"

#include <QRegularExpression>
#include <QStringList>
#include <cmath>

#include "ui/SUIDef.h"

namespace sattr {

std::optional<double> ParseLength(const QString& raw) {
    QString text = raw.trimmed().toLower();
    double scale = 1.0;
    // The first matching suffix is cut and the rest is trimmed again, so "4 dp" reads as 4, and
    // "10.7px" gives 10.7, which is truncated to 10.
    for (const char* unit : {"px", "dp", "dip", "sp"}) {
        if (text.endsWith(QLatin1String(unit))) {
            text.chop(static_cast<int>(strlen(unit)));
            break;
        }
    }
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok) return std::nullopt;
    return std::trunc(value * scale);
}

int ParseInt(const QString& text, int def) {
    const QString t = text.trimmed();
    bool ok = false;
    // Base 0 lets Qt read a 0x prefix as hex. Text that is not an integer, such as "12px" or
    // "3.9", falls back to ParseLength and is truncated (3); if that also fails, def is returned.
    int v = t.toInt(&ok, 0);
    if (ok) return v;
    if (auto len = ParseLength(t)) return static_cast<int>(*len);
    return def;
}

bool ParseBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    // Only empty text, "0", "false" and "no", in any case, are false; "off" or "2" are true.
    return !(t.isEmpty() || t == "0" || t == "false" || t == "no");
}

std::optional<QMargins> ParseMargins(const QString& text) {
    const QStringList parts = text.split(',', Qt::SkipEmptyParts);
    std::vector<int> v;
    for (const QString& p : parts) {
        auto len = ParseLength(p);
        if (!len) return std::nullopt;
        v.push_back(static_cast<int>(*len));
    }
    // Example: "2,4" gives left 2, top 4, right 2, bottom 4. Three values, or any part that is not
    // a number, gives an empty result.
    if (v.size() == 1) return QMargins(v[0], v[0], v[0], v[0]);
    if (v.size() == 2) return QMargins(v[0], v[1], v[0], v[1]);
    if (v.size() == 4) return QMargins(v[0], v[1], v[2], v[3]);
    return std::nullopt;
}

std::optional<QColor> ParseColor(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.startsWith("@color/", Qt::CaseInsensitive))
        return SUIDef::Instance().Color(text.mid(7));
    if (text.startsWith('#')) {
        const QString hex = text.mid(1);
        bool ok = false;
        // The number of hex digits picks the layout. Six is RGB with full alpha, eight is RGBA
        // with alpha in the low byte, and three multiplies each digit by 17 (f becomes 255). Any
        // other length fails.
        const uint value = hex.toUInt(&ok, 16);
        if (!ok) return std::nullopt;
        if (hex.size() == 6) return QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
        if (hex.size() == 8)
            return QColor((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff,
                          value & 0xff);
        if (hex.size() == 3)
            return QColor(((value >> 8) & 0xf) * 17, ((value >> 4) & 0xf) * 17, (value & 0xf) * 17);
        return std::nullopt;
    }
    static const QRegularExpression fn(R"(^(rgba?)\s*\(([^)]*)\)$)",
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = fn.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // The function name sets how many components must follow: "rgb" needs three and "rgba" needs
    // four. Alpha stays 255 when not given.
    const bool hasAlpha = m.captured(1).size() == 4;
    const QStringList parts = m.captured(2).split(',');
    if (parts.size() != (hasAlpha ? 4 : 3)) return std::nullopt;
    int v[4] = {0, 0, 0, 255};
    for (int i = 0; i < parts.size(); ++i) {
        // Integer components only: "0.5" reads as 0 (an invisible colour).
        bool ok = false;
        const QString p = parts[i].trimmed();
        int n = p.toInt(&ok);
        if (!ok) {
            const double d = p.toDouble(&ok);
            if (!ok) return std::nullopt;
            n = static_cast<int>(d);
        }
        // Values out of range are clamped, so "rgb(300,-5,0)" gives 255, 0, 0.
        v[i] = std::clamp(n, 0, 255);
    }
    return QColor(v[0], v[1], v[2], v[3]);
}

QFont ParseFont(const QString& raw, const QFont& defaultFont) {
    QFont font = defaultFont;
    const QString text = raw.trimmed().toLower();
    if (text.isEmpty()) return font;
    bool sizeGiven = false;
    int adding = 0;
    // Items without a colon are skipped, and a later item overrides an earlier one with the same
    // key.
    for (const QString& item : text.split(',', Qt::SkipEmptyParts)) {
        const int colon = item.indexOf(':');
        if (colon < 0) continue;
        const QString key = item.left(colon).trimmed();
        const QString value = item.mid(colon + 1).trimmed();
        if (key == "face") {
            font.setFamily(SUIDef::MapFontFace(value));
        } else if (key == "size") {
            // A size that is zero, negative or does not parse is ignored, and the default font's
            // size is kept.
            if (auto len = ParseLength(value); len && *len > 0) {
                font.setPixelSize(static_cast<int>(*len));
                sizeGiven = true;
            }
        } else if (key == "adding") {
            adding = ParseInt(value);
        } else if (key == "bold") {
            font.setBold(value != "0");
        } else if (key == "italic") {
            font.setItalic(value != "0");
        } else if (key == "underline") {
            font.setUnderline(value != "0");
        } else if (key == "strike") {
            font.setStrikeOut(value != "0");
        } else if (key == "weight") {
            // 0..1000 (Windows scale) onto Qt's 1..1000 weight.
            font.setWeight(static_cast<QFont::Weight>(std::clamp(ParseInt(value, 400), 1, 1000)));
        }
    }
    // adding only applies when no size was given. A default pixel size of 12 with adding:2 gives
    // 14; a default with no pixel size starts from 16; the result is never below 1.
    if (!sizeGiven && adding != 0) {
        const int base = defaultFont.pixelSize() > 0 ? defaultFont.pixelSize() : 16;
        font.setPixelSize(std::max(1, base + adding));
    }
    return font;
}

QString ResolveString(const QString& text) {
    if (text.startsWith("@string/", Qt::CaseInsensitive)) {
        const QString name = text.mid(8);
        const QString value = SUIDef::Instance().String(name);
        // A name missing from the table gives a null string, so the reference text is returned
        // unchanged.
        return value.isNull() ? text : value;
    }
    // A bare "%%" is too short to be a reference and is returned as it is.
    if (text.size() > 2 && text.startsWith('%') && text.endsWith('%')) {
        const QString value = SUIDef::Instance().String(text.mid(1, text.size() - 2));
        return value.isNull() ? text : value;
    }
    return text;
}

}  // namespace sattr
