#pragma once
// "tileview": the list view laid out as a grid. columns = max(1,
// ⌊width/(itemWidth+marginSize)⌋); item i at row ⌊i/cols⌋, column i mod cols,
// left = margin + col·(itemWidth+margin), top = margin + row·(itemHeight+margin).
// itemWidth/itemHeight come from the template.
#include "ui/SListView.h"

class STileView : public SListView {
    Q_OBJECT
public:
    explicit STileView(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }
    int Columns() const;
    bool InitFromXml(const SXmlNode& node) override;

protected:
    QRect ItemRect(int position) const override;
    int ContentHeight() const override;
    std::pair<int, int> VisibleRange() const override;
    int KeyTarget(int key) const override;

private:
    friend struct STileViewAttrs;
    int m_marginSize = 0;
    int m_itemWidth = 100;
    int m_tileHeight = 100;
};
