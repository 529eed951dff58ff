/*
 * Cuts a loaded picture into equal state cells and paints the cell for a given state. Loading
 * "src" replaces the picture and clears the cached doubled picture. The first paint on a HiDPI
 * device then looks up the doubled picture once. Draw asks SourceFor for the picture and scale to
 * use, scales the cell rectangle by it, and then stretches, tiles or copies the cell at natural
 * size.
 */
#include "ui/SSkinImgList.h"

#include <QDebug>
#include <QPaintDevice>
#include <QPainter>

#include "ui/SAttrParse.h"
#include "ui/SResProvider.h"

// The division truncates. A 90×30 picture with 3 horizontal states gives 30×30 cells, and 3
// stacked states of a 30×91 picture drop the last row.
QSize SSkinImgList::GetSkinSize() const {
    if (m_image.isNull()) return {0, 0};
    // Guards against division by zero, even though the "states" attribute already keeps the count
    // at one or more.
    const int states = std::max(1, m_states);
    return m_vertical ? QSize(m_image.width(), m_image.height() / states)
                      : QSize(m_image.width() / states, m_image.height());
}

QRect SSkinImgList::CellRect(int state) const {
    const QSize cell = GetSkinSize();
    // The cell is found by the index StateIndex returns, counted along the strip direction.
    const int index = StateIndex(state);
    return m_vertical ? QRect(QPoint(0, index * cell.height()), cell)
                      : QRect(QPoint(index * cell.width(), 0), cell);
}

bool SSkinImgList::SetAttribute(const QString& name, const QString& value) {
    if (name == "src") {
        const QByteArray bytes = SResProvider::Instance().Load(value.trimmed());
        QImage image = QImage::fromData(bytes);
        // A failed load keeps the previous picture and its source name.
        if (image.isNull()) {
            qWarning() << "skin" << GetName() << ": picture not found" << value;
            return false;
        }
        m_image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_source = value.trimmed();
        // A new source invalidates the doubled picture, so the next HiDPI paint looks for the new
        // "@2x" resource.
        m_image2x = QImage();
        m_image2xTried = false;
        return true;
    }
    if (name == "states") {
        // A missing or unparsable value defaults to 1. Zero or negative values become 1.
        m_states = std::max(1, sattr::ParseInt(value, 1));
        return true;
    }
    if (name == "vertical") {
        m_vertical = sattr::ParseBool(value);
        return true;
    }
    if (name == "tile") {
        m_tile = sattr::ParseBool(value);
        return true;
    }
    if (name == "autofit") {
        m_autoFit = sattr::ParseBool(value);
        return true;
    }
    if (name == "alpha") {
        m_alpha = std::clamp(sattr::ParseInt(value, 255), 0, 255);
        return true;
    }
    return ISkinObj::SetAttribute(name, value);
}

const QImage& SSkinImgList::SourceFor(const QPainter& painter, int& scale) const {
    const QPaintDevice* device = painter.device();
    scale = 1;
    // Screens at ratio 1 or below never trigger the "@2x" lookup.
    if (!device || device->devicePixelRatioF() <= 1.0) return m_image;
    if (!m_image2xTried) {
        m_image2xTried = true;
        const QImage doubled =
            QImage::fromData(SResProvider::Instance().Load(m_source + QStringLiteral("@2x")));
        // A companion that is not exactly twice the size in both directions is ignored. The lookup
        // is not retried, and the normal picture is used from then on.
        if (doubled.size() == m_image.size() * 2)
            m_image2x = doubled.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (m_image2x.isNull()) return m_image;
    scale = 2;
    return m_image2x;
}

void SSkinImgList::Draw(QPainter& painter, const QRect& rect, int state, int alpha) {
    if (m_image.isNull() || rect.isEmpty()) return;
    const QRect cell = CellRect(state);
    int scale = 1;
    const QImage& image = SourceFor(painter, scale);
    // Cell coordinates are logical; with scale 2, a 30×30 cell at x 30 reads 60×60 pixels at x 60.
    const QRect src(cell.topLeft() * scale, cell.size() * scale);
    painter.save();
    painter.setOpacity(painter.opacity() * (alpha / 255.0) * (m_alpha / 255.0));
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_tile) {
        QImage tile = image.copy(src);
        tile.setDevicePixelRatio(scale);
        painter.fillRect(rect, QBrush(tile));
    } else if (!m_autoFit) {
        // Drawn at its logical cell size from the target's top-left corner, whatever the size of
        // rect.
        painter.drawImage(QRect(rect.topLeft(), cell.size()), image, src);
    } else {
        painter.drawImage(rect, image, src);
    }
    painter.restore();
}
