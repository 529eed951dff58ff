/*
 * Reads manifest lines into Picture values: a name, cell width and height, a state count, a
 * one-character layout and a style, then any number of key=value pairs. The typed getters read
 * those pairs back, falling to the caller's fallback.
 */
#include "res/artwork/Picture.h"

#include <QRegularExpression>
#include <QStringList>

int Picture::IntKey(const QString& key, int fallback) const {
    bool ok = false;
    // A missing key yields an empty string, which toInt rejects, so the fallback covers both
    // absent and non-numeric values.
    const int value = keys.value(key).toInt(&ok);
    return ok ? value : fallback;
}

QColor Picture::ColorKey(const QColor& fallback) const {
    const QString text = keys.value(QStringLiteral("color"));
    if (text.isEmpty()) return fallback;
    if (text == QLatin1String("accent")) return Palette::kAccent;
    // QColor reads #AARRGGBB; the manifest writes alpha last like the layouts.
    if (text.size() == 9) {
        QColor color(QStringLiteral("#") + text.mid(1, 6));
        color.setAlpha(text.mid(7, 2).toInt(nullptr, 16));
        return color;
    }
    return QColor(text);
}

std::optional<Picture> ParsePictureLine(const QString& line, QString* error) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) return std::nullopt;
    // Fields are split on any run of whitespace, so no field or value can contain a space.
    const QStringList fields = trimmed.split(QRegularExpression(QStringLiteral("\\s+")));
    if (fields.size() < 6) {
        *error = QStringLiteral("too few fields: ") + trimmed;
        return std::nullopt;
    }
    Picture picture;
    picture.name = fields[0];
    bool okW = false, okH = false, okS = false;
    picture.cellWidth = fields[1].toInt(&okW);
    picture.cellHeight = fields[2].toInt(&okH);
    picture.states = fields[3].toInt(&okS);
    if (!okW || !okH || !okS || picture.cellWidth <= 0 || picture.cellHeight <= 0 ||
        picture.states <= 0 || fields[4].size() != 1) {
        *error = QStringLiteral("bad size, states or layout: ") + trimmed;
        return std::nullopt;
    }
    picture.layout = fields[4].at(0).toLatin1();
    picture.style = fields[5];
    for (int i = 6; i < fields.size(); ++i) {
        const qsizetype eq = fields[i].indexOf(QLatin1Char('='));
        // eq <= 0 rejects both a field without '=' (-1) and one starting with it (an empty key);
        // an empty value such as "color=" is accepted.
        if (eq <= 0) {
            *error = QStringLiteral("bad key: ") + fields[i];
            return std::nullopt;
        }
        // A repeated key replaces the earlier one, so the last occurrence wins.
        picture.keys.insert(fields[i].left(eq), fields[i].mid(eq + 1));
    }
    return picture;
}
