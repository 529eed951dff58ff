/*
 * Supplies the gallery's fixed sample files and the two adapters that show them. GallerySampleRows
 * builds its seven rows on first call, and every other function here indexes that same vector by
 * position. GallerySamplePhoto paints a landscape for a row index. The tile adapter paints all of
 * those once, on its first getView, while the file adapter fills list rows with the row texts.
 * GallerySample returns one of its two literals according to the flag that SetGalleryEnglish last
 * set.
 */
#include "tools/gallery/CGallerySamples.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "base/Tr.h"
#include "batch/IListWindow.h"
#include "batch/ui/CAdapterFileList.h"
#include "ui/SImageWnd.h"
#include "ui/SWindow.h"

namespace {
// False until SetGalleryEnglish(true), so GallerySample returns its first argument by default.
bool g_english = false;
}

void SetGalleryEnglish(bool english) { g_english = english; }

QString GallerySample(const char* chinese, const char* english) {
    // Only the chosen literal is converted, and it is read as UTF-8 because both texts may hold
    // non-ASCII characters.
    return QString::fromUtf8(g_english ? english : chinese);
}

const std::vector<CGallerySampleRow>& GallerySampleRows() {
    // A function-local static, built on the first call and then shared by reference. No row sets
    // loaded, so every row keeps the default true. The trailing width and height feed
    // GallerySamplePhoto.
    static const std::vector<CGallerySampleRow> rows{
        {"IMG_20240512_083011.jpg", "4032*3024", "3.42 MB", "612.35 KB", 4032, 3024},
        {"海边日落.png", "1920*1080", "2.18 MB", "486.20 KB", 1920, 1080},
        {"product-shot-white.png", "1200*1200", "845.12 KB", "201.77 KB", 1200, 1200},
        {"屏幕截图 2024-06-01 101522.png", "2560*1440", "1.06 MB", "318.09 KB", 2560, 1440},
        {"family_portrait_2023_final_edit_version_2.jpg", "5472*3648", "8.91 MB", "1.47 MB", 5472,
         3648},
        {"banner.webp", "1600*400", "96.40 KB", "计算中...", 1600, 400},
        {"DSC_0042.NEF", "6000*4000", "24.63 MB", "2.05 MB", 6000, 4000},
    };
    return rows;
}

QImage GallerySamplePhoto(int index, int width, int height) {
    // Fits within 334 x 184 and keeps the aspect ratio. For example, 4032*3024 is height-bound and
    // gives 245 x 184, while 1600*400 is width-bound and gives 334 x 83.
    const QSize fitted = QSize(width, height).scaled(334, 184, Qt::KeepAspectRatio);
    // The pixels start undefined, but fillRect below covers the whole rect before anything else is
    // drawn.
    QImage image(fitted, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    static const QColor skies[][2] = {{"#8ec5fc", "#e0f0ff"}, {"#ff9a5a", "#ffd6a0"},
                                      {"#f2f2f2", "#ffffff"}, {"#5b7bd5", "#b9c8f2"},
                                      {"#a1c4fd", "#c2e9fb"}, {"#434e78", "#a17fb0"},
                                      {"#7fb6a4", "#e6f2d9"}};
    // index % 7 cycles through the seven colour pairs, so the tile and preview pictures for the
    // same row index get the same sky.
    const auto& sky = skies[index % 7];
    QLinearGradient gradient(0, 0, 0, fitted.height());
    gradient.setColorAt(0, sky[0]);
    gradient.setColorAt(1, sky[1]);
    painter.fillRect(image.rect(), gradient);
    const qreal w = fitted.width(), h = fitted.height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 244, 214, 230));
    // The sun's x position steps with index % 4. For example, index 1 puts it at 0.35 * w and
    // index 5 puts it there again.
    painter.drawEllipse(QPointF(w * (0.25 + 0.1 * (index % 4)), h * 0.3), h * 0.1, h * 0.1);
    static const QColor hills[] = {"#4f8a5b", "#2f5d73", "#b7a27a", "#3b4a8a",
                                   "#6f9d62", "#2a2f4f", "#4d7a5d"};
    // Layer 0 is the far hill: it is drawn first and lightened by 25%. Layer 1 starts lower (0.74
    // * h against 0.62 * h) and overdraws it.
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath path;
        path.moveTo(0, h);
        path.lineTo(0, h * (0.62 + 0.12 * layer));
        path.cubicTo(w * 0.3, h * (0.45 + 0.1 * layer), w * 0.6, h * (0.8 - 0.05 * layer), w,
                     h * (0.55 + 0.1 * layer));
        path.lineTo(w, h);
        painter.setBrush(layer == 0 ? hills[index % 7].lighter(125) : hills[index % 7]);
        painter.drawPath(path);
    }
    return image;
}

int CGalleryFileAdapter::getCount() { return int(GallerySampleRows().size()); }

void CGalleryFileAdapter::getView(int position, SWindow* item, const SXmlNode& xmlTemplate) {
    // Item views are recycled, so the template is inflated only for an item without children. A
    // reused item is just refilled below.
    if (item->Children().empty()) item->InitFromXml(xmlTemplate);
    // at() throws if position is outside the seven rows.
    const CGallerySampleRow& row = GallerySampleRows().at(size_t(position));
    item->FindChildByName("txt_path")->SetWindowText(row.name);
    item->FindChildByName("txt_dimensions")->SetWindowText(row.dims);
    item->FindChildByName("txt_size")->SetWindowText(row.size);
    // With the default keptSourceRow of -1, no position matches and every row shows its own
    // estimate, passed through TrTextOf.
    item->FindChildByName("txt_zip")->SetWindowText(TrTextOf(
        "window", position == keptSourceRow ? kRowKeptSourceText : row.estimate.toStdWString()));
    item->FindChildByName("txt_zip")->SetAttribute("weight", "3");
    item->FindChildByName("line_zip")->SetAttribute("size", "1,-2");
    // Both buttons follow the last row's loaded flag, which is true for all shown samples.
    const bool allLoaded = GallerySampleRows().back().loaded;
    item->FindChildByName("btn_remove")->EnableWindow(allLoaded);
    item->FindChildByName("btn_out")->EnableWindow(allLoaded);
}

int CGalleryThumbAdapter::getCount() { return int(GallerySampleRows().size()); }

void CGalleryThumbAdapter::getView(int position, SWindow* item, const SXmlNode& xmlTemplate) {
    if (item->Children().empty()) item->InitFromXml(xmlTemplate);
    // Painted once per adapter, in row order, so m_thumbs[position] always belongs to the row at
    // that position.
    if (m_thumbs.empty()) {
        for (size_t i = 0; i < GallerySampleRows().size(); ++i) {
            const auto& row = GallerySampleRows()[i];
            m_thumbs.push_back(
                std::make_shared<IBitmap>(GallerySamplePhoto(int(i), row.width, row.height)));
        }
    }
    const CGallerySampleRow& row = GallerySampleRows().at(size_t(position));
    auto* image = item->FindChildByName2<SImageWnd>("img_tv_thumb");
    auto* text = item->FindChildByName("text_tv_thumb");
    if (row.loaded) {
        text->SetWindowText(row.name);
        image->SetImage(m_thumbs[size_t(position)], 2);
    } else {
        // A row that is not loaded shows the loading text and clears the picture instead.
        text->SetWindowText(TrTextOf("window", kRowLoadingText));
        image->SetImage(nullptr);
    }
    item->SetToolTipText(row.name);
    // Only the tile equal to the constructor's hover index shows its overlay. With -1, none does.
    item->FindChildByName("win_tv_thumb")->SetVisible(position == m_hoverIndex);
}
