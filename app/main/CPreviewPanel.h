#pragma once
// The preview panel of the operation page: the selected entry's original or
// effect picture (chosen with com1_preview), centred on a dark background, or
// the empty background when the picture file is missing. The pictures arrive
// already fitted to the panel. Window thread only; the host and the list must
// outlive this object.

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
    const CImgItemList& m_list;
    SComboBox* m_combo = nullptr;
    SWindow* m_area = nullptr;
    SImageWnd* m_picture = nullptr;
};
