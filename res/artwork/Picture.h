#pragma once
// One row of res/art/pictures.txt: a picture of the skins and the recipe that
// draws it. Used only by the build-time artwork program.

#include <QColor>
#include <QHash>
#include <QString>
#include <optional>

struct Picture {
    QString name;
    int cellWidth = 0;
    int cellHeight = 0;
    int states = 1;
    char layout = '-';  // 'v' stacked, 'h' side by side, '-' single
    QString style;
    QHash<QString, QString> keys;

    QString Key(const QString& key, const QString& fallback = {}) const {
        return keys.value(key, fallback);
    }
    int IntKey(const QString& key, int fallback) const;
    // "accent" or a #RRGGBB / #RRGGBBAA value (alpha last).
    QColor ColorKey(const QColor& fallback) const;
};

// The accent and neutral colours every picture draws from.
namespace Palette {
inline const QColor kAccent{0x1e, 0x78, 0xd5};
inline const QColor kAccentLight{0x3a, 0x8d, 0xe6};
inline const QColor kAccentDark{0x16, 0x62, 0xb2};
inline const QColor kAccentTint{0xea, 0xf3, 0xfd};
inline const QColor kBorder{0xcf, 0xd6, 0xde};
inline const QColor kIcon{0x6f, 0x7c, 0x8a};
inline const QColor kDisabled{0xc5, 0xcb, 0xd2};
inline const QColor kDanger{0xe5, 0x48, 0x4d};
}  // namespace Palette

// Parses one manifest line; nullopt for blank lines and comments. `error` is
// set when the line is malformed.
std::optional<Picture> ParsePictureLine(const QString& line, QString* error);
