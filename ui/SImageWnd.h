#pragma once
// "img": draws skin cell iconIndex, or a bitmap set from code; natural size is
// the cell (or bitmap) size; mouse-transparent. Window thread only.
#include "ui/IBitmap.h"
#include "ui/SWindow.h"

class SImageWnd : public SWindow {
    Q_OBJECT
public:
    explicit SImageWnd(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    // Shows bitmap instead of the skin (null goes back to the skin).
    // filterLevel: 0 none (nearest), 1-3 smooth scaling.
    void SetImage(IBitmapPtr bitmap, int filterLevel = 0);
    IBitmapPtr GetImage() const { return m_bitmap; }
    void SetIcon(int index);
    int GetIcon() const { return m_iconIndex; }
    // 0 stretch, 1 natural size, 2 tile.
    int DrawMode() const { return m_tile; }
    QSize GetDesiredSize(int availWidth, int availHeight) override;

protected:
    void OnPaint(QPainter& painter) override;

private:
    IBitmapPtr m_bitmap;
    int m_filterLevel = 0;
    int m_iconIndex = 0;
    int m_tile = 0;
    bool m_keepAspect = false;
};
