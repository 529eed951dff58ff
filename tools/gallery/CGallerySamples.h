#pragma once
// Sample data for the gallery: file rows, made-up photographs and the two
// adapters that show them in the list and tile views the way the program's
// adapters do. Window thread only.

#include <QImage>
#include <QString>
#include <vector>

#include "ui/IBitmap.h"
#include "ui/SAdapterBase.h"

struct CGallerySampleRow {
    QString name;
    QString dims;
    QString size;
    QString estimate;
    int width = 0;
    int height = 0;
    bool loaded = true;
};

const std::vector<CGallerySampleRow>& GallerySampleRows();

// Sample data that is not a program text (a folder, a user's name) in the
// language the gallery renders: chinese, or english after SetGalleryEnglish.
void SetGalleryEnglish(bool english);
QString GallerySample(const char* chinese, const char* english);

// A landscape picture fitted into 334 x 184 like the loader's thumbnails.
QImage GallerySamplePhoto(int index, int width, int height);

class CGalleryFileAdapter : public SAdapterBase {
public:
    // The row whose estimate reads as a kept source (never larger), -1 none.
    int keptSourceRow = -1;
    int getCount() override;
    void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) override;
};

class CGalleryThumbAdapter : public SAdapterBase {
public:
    // The tile whose hover overlay is shown, -1 for none.
    explicit CGalleryThumbAdapter(int hoverIndex) : m_hoverIndex(hoverIndex) {}
    int getCount() override;
    void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) override;

private:
    int m_hoverIndex;
    std::vector<IBitmapPtr> m_thumbs;
};
