#pragma once
// The preview panel of the operation page: the selected entry's original or
// effect picture (chosen with com1_preview), centred on a dark background, or
// the empty background when the picture file is missing. The pictures arrive
// already fitted to the panel. Window thread only; the host and the list must
// outlive this object.

#include <QDateTime>
#include <string>

#include "ui/IBitmap.h"

class CImgItemList;
class SComboBox;
class SHostWnd;
class SImageWnd;
class SWindow;

class CPreviewPanel {
public:
    CPreviewPanel(SHostWnd& host, const CImgItemList& list);
    // Shows the picture of entry `selectedRow` (-1: none); with an empty
    // list the panel keeps what it shows.
    void Refresh(int selectedRow);
    bool IsAttached() const { return m_combo && m_area && m_picture; }

private:
    // The picture in `path`: decoded on the window thread only when it is not
    // the one decoded last (same file, same size and time).
    IBitmapPtr Decode(const std::wstring& path, qint64 size, const QDateTime& modified);

    const CImgItemList& m_list;
    SComboBox* m_combo = nullptr;
    SWindow* m_area = nullptr;
    SImageWnd* m_picture = nullptr;
    std::wstring m_decodedPath;
    qint64 m_decodedSize = -1;
    QDateTime m_decodedTime;
    IBitmapPtr m_decoded;
};
