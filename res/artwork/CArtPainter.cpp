/*
 * Paints interface artwork into images. Paint sizes an image for a strip of state cells (or the
 * nine-column scrollbar grid), scales the painter so drawing uses logical pixels, clips each cell
 * and passes it to PaintCell, which picks a drawing by the picture's style. Glyphs are SVG files
 * read once into m_glyphs and recoloured per call. A failing cell sets *error and empties the
 * whole image. States 0 to 3 are normal, hover, pushed and disabled. Logo, TargetCursor and
 * LoadingFrames build their images on their own.
 */
#include "res/artwork/CArtPainter.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QtMath>
#include <array>
#include <utility>

namespace {

using namespace Palette;

QColor WithAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

// A 1-pixel line drawn on a pixel boundary stays sharp at 1x.
QRectF HairlineRect(const QRectF& rect) { return rect.adjusted(0.5, 0.5, -0.5, -0.5); }

// An invalid colour means no fill or no border; radius 0 draws a square. With a border the shape
// moves in half a pixel, so the 1-pixel line stays inside the rectangle and sharp.
void FillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& fill,
                 const QColor& border = QColor()) {
    painter.setPen(border.isValid() ? QPen(border, 1.0) : Qt::NoPen);
    painter.setBrush(fill.isValid() ? QBrush(fill) : Qt::NoBrush);
    const QRectF shape = border.isValid() ? HairlineRect(rect) : rect;
    if (radius <= 0)
        painter.drawRect(shape);
    else
        painter.drawRoundedRect(shape, radius, radius);
}

// A soft shadow around `body`, `spread` pixels wide, then the body itself.
void ShadowedBody(QPainter& painter, const QRectF& body, int spread, qreal radius) {
    painter.setPen(Qt::NoPen);
    for (int i = spread; i >= 1; --i) {
        // Fainter rings lie further out, and the overlaps add up toward the body. Example with
        // spread 7: ring 7 has t = 1 - 7/8 = 0.125, alpha int(0.14) + 1 = 1; ring 1 has t = 0.875,
        // alpha int(6.89) + 1 = 7.
        const qreal t = 1.0 - qreal(i) / (spread + 1);
        painter.setBrush(QColor(0, 0, 0, int(9 * t * t) + 1));
        // The ring is moved down a pixel, so more shadow shows below the body than above it.
        const QRectF ring = body.adjusted(-i, -i + 1, i, i + 1);
        painter.drawRoundedRect(ring, radius + i, radius + i);
    }
    FillRounded(painter, body, radius, Qt::white, QColor(0, 0, 0, 0x1a));
}

// Colours of a glyph-only button by state: normal, hover, pushed, disabled.
QColor IconColor(int state) {
    // std::min maps every state above 3 to the disabled colour; the tables below do the same.
    static const std::array<QColor, 4> colors{kIcon, kAccent, kAccentDark, kDisabled};
    return colors[std::min(state, 3)];
}

QColor OutlineFill(int state) {
    static const std::array<QColor, 4> colors{Qt::white, QColor(0xf4, 0xf8, 0xfd),
                                              QColor(0xe6, 0xef, 0xfb), QColor(0xf5, 0xf6, 0xf7)};
    return colors[std::min(state, 3)];
}

QColor OutlineBorder(int state) {
    static const std::array<QColor, 4> colors{kBorder, kAccent, kAccentDark,
                                              QColor(0xe3, 0xe6, 0xea)};
    return colors[std::min(state, 3)];
}

QColor FilledColor(int state) {
    static const std::array<QColor, 4> colors{kAccent, kAccentLight, kAccentDark,
                                              QColor(0xa9, 0xc9, 0xee)};
    return colors[std::min(state, 3)];
}

// A width by height rectangle with the same centre as the cell.
QRectF Centred(const QRectF& cell, qreal width, qreal height) {
    return QRectF(cell.x() + (cell.width() - width) / 2, cell.y() + (cell.height() - height) / 2,
                  width, height);
}

// The three points are fractions of the box, so the tick scales with it.
void CheckMark(QPainter& painter, const QRectF& box, const QColor& color) {
    QPainterPath path;
    path.moveTo(box.x() + box.width() * 0.24, box.y() + box.height() * 0.52);
    path.lineTo(box.x() + box.width() * 0.43, box.y() + box.height() * 0.71);
    path.lineTo(box.x() + box.width() * 0.77, box.y() + box.height() * 0.31);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

}  // namespace

CArtPainter::CArtPainter(QString glyphFolder) : m_glyphFolder(std::move(glyphFolder)) {}

bool CArtPainter::Glyph(QPainter& painter, const QString& name, const QRectF& target,
                        const QColor& color) {
    // Only a file that opened is cached; a missing one is tried again on each call.
    if (!m_glyphs.contains(name)) {
        QFile file(m_glyphFolder + QLatin1Char('/') + name + QStringLiteral(".svg"));
        if (!file.open(QIODevice::ReadOnly)) return false;
        m_glyphs.insert(name, file.readAll());
    }
    QByteArray svg = m_glyphs.value(name);
    // Every "currentColor" in the SVG becomes "#rrggbb". That form carries no alpha, so the
    // colour's alpha goes in through the painter's opacity: white at 0x70 draws at about 0.44 of
    // the current opacity.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) return false;
    painter.save();
    painter.setOpacity(painter.opacity() * color.alphaF());
    renderer.render(&painter, target);
    painter.restore();
    return true;
}

// Reads the glyph name from "glyph" and its square size from "gs" (16 when unset), and centres it
// in the cell.
bool CArtPainter::GlyphCentred(QPainter& painter, const Picture& picture, const QRectF& cell,
                               const QColor& color, QString* error) {
    const QString name = picture.Key(QStringLiteral("glyph"));
    const int size = picture.IntKey(QStringLiteral("gs"), 16);
    if (name.isEmpty() || !Glyph(painter, name, Centred(cell, size, size), color)) {
        *error = picture.name + QStringLiteral(": missing glyph '") + name + QLatin1Char('\'');
        return false;
    }
    return true;
}

QImage CArtPainter::Paint(const Picture& picture, int scale, QString* error) {
    int columns = 1, rows = 1;
    // A scrollbar is 9 columns by `states` rows; otherwise 'h' lays the states side by side, 'v'
    // stacks them, and any other layout paints state 0 only in one cell.
    if (picture.style == QLatin1String("scrollbar")) {
        columns = 9;
        rows = picture.states;
    } else if (picture.layout == 'h') {
        columns = picture.states;
    } else if (picture.layout == 'v') {
        rows = picture.states;
    }
    // Example: a 20 by 24 cell with 4 states, layout 'h' and scale 2 gives a 160 by 48 image.
    QImage image(picture.cellWidth * columns * scale, picture.cellHeight * rows * scale,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Cells and shapes are given in logical pixels; the scale makes them sharp at 2x or 3x.
    painter.scale(scale, scale);
    if (picture.style == QLatin1String("scrollbar")) {
        PaintScrollbar(painter, picture.cellWidth);
        return image;
    }
    for (int state = 0; state < picture.states; ++state) {
        const int column = picture.layout == 'h' ? state : 0;
        const int row = picture.layout == 'v' ? state : 0;
        const QRectF cell(column * picture.cellWidth, row * picture.cellHeight, picture.cellWidth,
                          picture.cellHeight);
        painter.save();
        // The clip keeps shadows and haloes from spilling into the next state's cell.
        painter.setClipRect(cell);
        const bool ok = PaintCell(painter, picture, cell, state, error);
        painter.restore();
        // A null image tells the caller to look at *error.
        if (!ok) return QImage();
    }
    return image;
}

bool CArtPainter::PaintCell(QPainter& painter, const Picture& p, const QRectF& cell, int state,
                            QString* error) {
    const QString& style = p.style;
    // The corner radius from "radius", 4 when unset, used by the outline, filled, stroke and focus
    // styles.
    const qreal radius = p.IntKey(QStringLiteral("radius"), 4);
    // An invalid colour is the fallback; styles below test isValid() to pick their own colour.
    const QColor color = p.ColorKey(QColor());

    if (style == QLatin1String("title") || style == QLatin1String("titleclose")) {
        const bool close = style == QLatin1String("titleclose");
        static const std::array<QColor, 4> plain{QColor(), QColor(255, 255, 255, 0x30),
                                                 QColor(255, 255, 255, 0x50), QColor()};
        static const std::array<QColor, 4> danger{QColor(), kDanger, QColor(0xc4, 0x35, 0x3a),
                                                  QColor()};
        // Normal and disabled cells get no fill; the close variant shows the danger colour on
        // hover.
        FillRounded(painter, cell, 4, close ? danger[state] : plain[state]);
        return GlyphCentred(painter, p, cell,
                            state == 3 ? QColor(255, 255, 255, 0x70) : QColor(Qt::white), error);
    }
    if (style == QLatin1String("sign")) {
        static const std::array<QColor, 4> fills{QColor(), QColor(255, 255, 255, 0x26),
                                                 QColor(255, 255, 255, 0x40), QColor()};
        // A radius of half the height turns the fill into a pill; the glyph sits 5 pixels from the
        // left.
        FillRounded(painter, cell, cell.height() / 2, fills[state]);
        const QString glyph = p.Key(QStringLiteral("glyph"));
        if (glyph.isEmpty()) return true;
        const QRectF target(cell.x() + 5, cell.y() + (cell.height() - 16) / 2, 16, 16);
        if (!Glyph(painter, glyph, target,
                   state == 3 ? QColor(255, 255, 255, 0x70) : QColor(Qt::white))) {
            *error = p.name + QStringLiteral(": missing glyph");
            return false;
        }
        return true;
    }
    if (style == QLatin1String("outline")) {
        FillRounded(painter, cell, radius, OutlineFill(state), OutlineBorder(state));
        return true;
    }
    if (style == QLatin1String("filled")) {
        FillRounded(painter, cell, radius, FilledColor(state));
        return true;
    }
    if (style == QLatin1String("icon"))
        return GlyphCentred(painter, p, cell, IconColor(state), error);
    if (style == QLatin1String("iconbox")) {
        FillRounded(painter, cell, 3, OutlineFill(state), OutlineBorder(state));
        return GlyphCentred(painter, p, cell,
                            state == 0 ? QColor(0x5d, 0x6b, 0x79) : IconColor(state), error);
    }
    if (style == QLatin1String("linkicon")) {
        const int size = p.IntKey(QStringLiteral("gs"), 16);
        const QRectF target(cell.x() + 3, cell.y() + (cell.height() - size) / 2, size, size);
        if (!Glyph(painter, p.Key(QStringLiteral("glyph")), target, IconColor(state))) {
            *error = p.name + QStringLiteral(": missing glyph");
            return false;
        }
        return true;
    }
    if (style == QLatin1String("addto")) {
        static const std::array<QColor, 4> fills{kAccentTint, QColor(0xdc, 0xeb, 0xfc),
                                                 QColor(0xcd, 0xe1, 0xf8),
                                                 QColor(0xf2, 0xf4, 0xf6)};
        FillRounded(painter, cell, 10, fills[state]);
        return GlyphCentred(painter, p, cell,
                            state == 3 ? kDisabled : (state == 2 ? kAccentDark : kAccent), error);
    }
    if (style == QLatin1String("thumbout")) {
        FillRounded(painter, cell, 3, FilledColor(state));
        return true;
    }
    if (style == QLatin1String("thumbdel")) {
        static const std::array<QColor, 4> fills{QColor(255, 255, 255, 0x14),
                                                 QColor(255, 255, 255, 0x38),
                                                 QColor(255, 255, 255, 0x55), QColor()};
        // The disabled state has no fill and a fainter border.
        FillRounded(painter, cell, 3, fills[state],
                    QColor(255, 255, 255, state == 3 ? 0x50 : 0xc0));
        return true;
    }
    if (style == QLatin1String("dlgclose")) {
        static const std::array<QColor, 4> fills{QColor(), QColor(0xee, 0xf0, 0xf3),
                                                 QColor(0xe2, 0xe5, 0xe9), QColor()};
        static const std::array<QColor, 4> glyphs{
            QColor(0x8c, 0x96, 0xa0), QColor(0x3d, 0x46, 0x50), QColor(0x3d, 0x46, 0x50),
            QColor(0xcf, 0xd3, 0xd8)};
        FillRounded(painter, cell, 4, fills[state]);
        return GlyphCentred(painter, p, cell, glyphs[state], error);
    }
    if (style == QLatin1String("slidethumb")) {
        const QRectF ring = Centred(cell, 12, 12);
        // Hover and pushed add a 16-pixel accent halo behind the 12-pixel ring.
        if (state == 1 || state == 2) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(WithAlpha(kAccent, 0x30));
            painter.drawEllipse(Centred(cell, 16, 16));
        }
        static const std::array<QColor, 4> fills{Qt::white, Qt::white, kAccent,
                                                 QColor(0xf0, 0xf1, 0xf3)};
        static const std::array<QColor, 4> borders{kAccent, kAccent, kAccentDark, kDisabled};
        painter.setPen(QPen(borders[state], 2.0));
        painter.setBrush(fills[state]);
        painter.drawEllipse(ring);
        return true;
    }
    if (style == QLatin1String("dot")) {
        painter.setPen(QPen(Qt::white, 2.0));
        painter.setBrush(kAccent);
        painter.drawEllipse(Centred(cell, 10, 10));
        return true;
    }
    if (style == QLatin1String("checkbox") || style == QLatin1String("check") ||
        style == QLatin1String("radio")) {
        const bool radio = style == QLatin1String("radio");
        // The two-state-group strips carry four unchecked then four checked
        // cells; the four-state box shows its pushed cell as checked.
        const bool checked = style == QLatin1String("checkbox") ? state == 2 : state >= 4;
        // Example: "check" state 6 is checked with the pushed look (6 % 4 = 2).
        const int look = state % 4;
        const QRectF box = HairlineRect(Centred(cell, 15, 15));
        painter.setPen(Qt::NoPen);
        QColor fill = OutlineFill(look), border = OutlineBorder(look);
        // A checked box is filled solid with its border in the same colour; a checked radio keeps
        // the plain fill, gets an accent border and a 7-pixel dot.
        if (checked && !radio) {
            fill = FilledColor(look);
            border = fill;
        }
        painter.setPen(QPen(checked && radio ? FilledColor(look) : border, 1.0));
        painter.setBrush(fill);
        if (radio)
            painter.drawEllipse(box);
        else
            painter.drawRoundedRect(box, 2.5, 2.5);
        if (checked && radio) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(FilledColor(look));
            painter.drawEllipse(Centred(cell, 7, 7));
        } else if (checked) {
            CheckMark(painter, Centred(cell, 15, 15), Qt::white);
        }
        return true;
    }
    if (style == QLatin1String("menu")) {
        FillRounded(painter, cell, 0, state == 0 ? QColor(Qt::white) : QColor(0xf1, 0xf5, 0xfb));
        return true;
    }
    if (style == QLatin1String("tableft")) {
        static const std::array<QColor, 3> fills{Qt::white, QColor(0xf0, 0xf6, 0xfd),
                                                 QColor(0xe3, 0xee, 0xfb)};
        // This strip has three looks; states from 2 up share the last one.
        FillRounded(painter, cell, 0, fills[std::min(state, 2)]);
        return true;
    }
    if (style == QLatin1String("shadowframe")) {
        // Shadow and rounded corner both stay inside the 10-pixel nine-part
        // margin, so the stretched edges and middle are uniform.
        ShadowedBody(painter, cell.adjusted(7, 7, -7, -7), 7, 3);
        return true;
    }
    if (style == QLatin1String("shadowbg")) {
        // The body sits 10 pixels in with square corners, so the 10-ring shadow fills the margin.
        ShadowedBody(painter, cell.adjusted(10, 10, -10, -10), 10, 0);
        return true;
    }
    if (style == QLatin1String("fill")) {
        // Unlike the other styles, the radius defaults to 0 here.
        FillRounded(painter, cell, p.IntKey(QStringLiteral("radius"), 0), color);
        return true;
    }
    if (style == QLatin1String("stroke")) {
        FillRounded(painter, cell, radius, QColor(), color);
        return true;
    }
    if (style == QLatin1String("box")) {
        FillRounded(painter, cell, 3, color.isValid() ? color : QColor(Qt::white), kBorder);
        return true;
    }
    if (style == QLatin1String("focus")) {
        painter.setPen(QPen(WithAlpha(kAccent, 0xa0), 1.0, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(HairlineRect(cell), radius, radius);
        return true;
    }
    if (style == QLatin1String("bottombar")) {
        FillRounded(painter, cell, 0, QColor(0xf7, 0xf8, 0xfa));
        painter.fillRect(QRectF(cell.x(), cell.y(), cell.width(), 1), QColor(0xe4, 0xe7, 0xeb));
        return true;
    }
    if (style == QLatin1String("vshadow")) {
        QLinearGradient gradient(cell.topLeft(), cell.bottomLeft());
        gradient.setColorAt(0, QColor(0, 0, 0, 0x22));
        gradient.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(cell, gradient);
        return true;
    }
    if (style == QLatin1String("dashframe")) {
        painter.setBrush(QColor(0xfb, 0xfc, 0xfe));
        QPen pen(QColor(0xb4, 0xc3, 0xd4), 1.0, Qt::CustomDashLine);
        pen.setDashPattern({6, 4});
        painter.setPen(pen);
        painter.drawRoundedRect(HairlineRect(cell), 8, 8);
        return true;
    }
    if (style == QLatin1String("emptypreview")) {
        painter.fillRect(cell, QColor(0xf1, 0xf4, 0xf8));
        // The glyph's result is not checked: without the file only the background is drawn.
        Glyph(painter, QStringLiteral("image"), Centred(cell, 48, 48), QColor(0xc9, 0xd2, 0xdc));
        return true;
    }
    if (style == QLatin1String("glyph"))
        return GlyphCentred(painter, p, cell, color.isValid() ? color : kIcon, error);
    if (style == QLatin1String("roundicon")) {
        // "inverse=1": a white disc with an accent glyph, for the accent banner.
        const bool inverse = p.Key(QStringLiteral("inverse")) == QLatin1String("1");
        painter.setPen(Qt::NoPen);
        painter.setBrush(inverse ? QColor(Qt::white) : (color.isValid() ? color : kAccent));
        painter.drawEllipse(cell);
        return GlyphCentred(painter, p, cell, inverse ? kAccent : QColor(Qt::white), error);
    }
    if (style == QLatin1String("avatar")) {
        QPainterPath circle;
        circle.addEllipse(cell);
        // Intersected with the cell clip, so nothing leaves the circle.
        painter.setClipPath(circle, Qt::IntersectClip);
        painter.fillRect(cell, QColor(0xd5, 0xdc, 0xe4));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        const qreal w = cell.width();
        painter.drawEllipse(QRectF(cell.x() + w * 0.33, cell.y() + w * 0.2, w * 0.34, w * 0.34));
        // The body ellipse runs past the bottom of the cell, and the circle clip cuts it into
        // shoulders.
        painter.drawEllipse(QRectF(cell.x() + w * 0.16, cell.y() + w * 0.6, w * 0.68, w * 0.6));
        return true;
    }
    if (style == QLatin1String("ring")) {
        // Masks the square avatar page into a circle on the personal centre's banner.
        QPainterPath outside;
        // The path's odd-even fill leaves the inside of the ellipse empty, so only the corners are
        // painted in the accent colour.
        outside.addRect(cell);
        outside.addEllipse(cell.adjusted(1, 1, -1, -1));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kAccent);
        painter.drawPath(outside);
        painter.setPen(QPen(Qt::white, 2.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(cell.adjusted(2, 2, -2, -2));
        return true;
    }
    if (style == QLatin1String("logo")) {
        // The logo is drawn at 4x and scaled down into the cell.
        painter.drawImage(cell, Logo(int(cell.width()), 4,
                                     p.Key(QStringLiteral("inverse")) == QLatin1String("1")));
        return true;
    }
    *error = p.name + QStringLiteral(": unknown style '") + style + QLatin1Char('\'');
    return false;
}

void CArtPainter::PaintScrollbar(QPainter& painter, int cell) {
    // Columns: vertical up, down, thumb, track; horizontal left, right, thumb,
    // track; the corner. Rows: normal, hover, pushed, disabled.
    static const std::array<QColor, 4> thumbs{QColor(0xc9, 0xce, 0xd6), QColor(0xad, 0xb4, 0xbd),
                                              QColor(0x8f, 0x98, 0xa3), QColor(0xdd, 0xe1, 0xe6)};
    const QColor track(0xf3, 0xf5, 0xf7);
    for (int row = 0; row < 4; ++row) {
        const qreal y = row * cell;
        auto at = [&](int column) { return QRectF(column * cell, y, cell, cell); };
        // Columns 0, 1, 4 and 5 hold arrows over the track, 3 and 7 are the bare tracks, and 2 and
        // 6 the thumbs.
        for (int column : {0, 1, 3, 4, 5, 7}) painter.fillRect(at(column), track);
        // The corner column is painted only in the first row.
        if (row == 0) painter.fillRect(at(8), track);
        const QColor arrow = row == 3 ? kDisabled : (row == 0 ? QColor(0x9a, 0xa3, 0xad) : kIcon);
        // Example: a 16-pixel cell gives a glyph about 9.9 pixels square.
        const qreal g = cell * 0.62;
        Glyph(painter, QStringLiteral("chevron-up"), Centred(at(0), g, g), arrow);
        Glyph(painter, QStringLiteral("chevron-down"), Centred(at(1), g, g), arrow);
        painter.save();
        const QRectF left = at(4);
        // Mirroring around the cell centre turns the right chevron into the left arrow, so no
        // separate glyph file is needed.
        painter.translate(left.center());
        painter.scale(-1, 1);
        painter.translate(-left.center());
        Glyph(painter, QStringLiteral("chevron-right"), Centred(left, g, g), arrow);
        painter.restore();
        Glyph(painter, QStringLiteral("chevron-right"), Centred(at(5), g, g), arrow);
        painter.setPen(Qt::NoPen);
        painter.setBrush(thumbs[row]);
        // Example: a 16-pixel cell leaves an 8-pixel thumb, inset 4 pixels on each side.
        const qreal inset = cell * 0.25;
        painter.drawRoundedRect(at(2).adjusted(inset, 0.5, -inset, -0.5), 3, 3);
        painter.drawRoundedRect(at(6).adjusted(0.5, inset, -0.5, -inset), 3, 3);
    }
}

// A size by size logo drawn at `scale` times its pixel count, so it can be scaled down with smooth
// edges.
QImage CArtPainter::Logo(int size, int scale, bool inverse) {
    QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    PaintLogo(painter, size, inverse);
    return image;
}

void CArtPainter::PaintLogo(QPainter& painter, int size, bool inverse) {
    const QRectF box(0, 0, size, size);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, inverse ? QColor(Qt::white) : kAccentLight);
    gradient.setColorAt(1, inverse ? QColor(0xe8, 0xf1, 0xfc) : kAccentDark);
    const QColor ink = inverse ? kAccent : QColor(Qt::white);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    const qreal radius = size * 0.22;
    painter.drawRoundedRect(box.adjusted(size * 0.03, size * 0.03, -size * 0.03, -size * 0.03),
                            radius, radius);
    // A picture squeezed between two arrows: the program's one job.
    const qreal u = size / 16.0;
    painter.setBrush(Qt::NoBrush);
    // Shapes sit on a 16-unit grid. Example: size 32 gives u = 2 and a 2.5-pixel line; at size 16
    // the 1.2 minimum keeps lines visible.
    painter.setPen(QPen(ink, std::max(1.2, 1.25 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawRoundedRect(QRectF(4.6 * u, 4.2 * u, 6.8 * u, 7.6 * u), 0.9 * u, 0.9 * u);
    QPainterPath mountain;
    mountain.moveTo(4.9 * u, 10.6 * u);
    mountain.lineTo(7.0 * u, 8.2 * u);
    mountain.lineTo(8.4 * u, 9.6 * u);
    mountain.lineTo(9.3 * u, 8.8 * u);
    mountain.lineTo(11.1 * u, 10.6 * u);
    painter.drawPath(mountain);
    painter.setBrush(ink);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(9.4 * u, 6.4 * u), 0.75 * u, 0.75 * u);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink, std::max(1.2, 1.1 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(
        QPolygonF({QPointF(1.9 * u, 6.2 * u), QPointF(3.2 * u, 8 * u), QPointF(1.9 * u, 9.8 * u)}));
    painter.drawPolyline(QPolygonF(
        {QPointF(14.1 * u, 6.2 * u), QPointF(12.8 * u, 8 * u), QPointF(14.1 * u, 9.8 * u)}));
}

QImage CArtPainter::TargetCursor(int scale) {
    const int size = 32;
    QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // A 32-pixel crosshair centred at 15.5, with a gap of 11 to 20 around that centre.
    const QPointF c(15.5, 15.5);
    // A wide white stroke under a narrow dark one keeps the crosshair visible on light and dark
    // images.
    for (const auto& [color, width] :
         {std::pair{QColor(Qt::white), 3.5}, std::pair{QColor(0x22, 0x22, 0x22), 1.5}}) {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, 8, 8);
        painter.drawLine(QPointF(c.x(), 2), QPointF(c.x(), 11));
        painter.drawLine(QPointF(c.x(), 20), QPointF(c.x(), 29));
        painter.drawLine(QPointF(2, c.y()), QPointF(11, c.y()));
        painter.drawLine(QPointF(20, c.y()), QPointF(29, c.y()));
    }
    return image;
}

QList<QImage> CArtPainter::LoadingFrames(int size, int frameCount) {
    QList<QImage> frames;
    for (int i = 0; i < frameCount; ++i) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal pen = size / 12.0;
        // The ring is inset by the pen width so the whole stroke stays in the image.
        const QRectF ring = QRectF(0, 0, size, size).adjusted(pen, pen, -pen, -pen);
        painter.setPen(QPen(QColor(0xe3, 0xeb, 0xf5), pen));
        painter.drawEllipse(ring);
        painter.setPen(QPen(kAccent, pen, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are 1/16 degree, counter-clockwise; the arc turns clockwise.
        const int start = (90 - i * 360 / frameCount) * 16;
        painter.drawArc(ring, start, -100 * 16);
        frames.append(image);
    }
    return frames;
}
