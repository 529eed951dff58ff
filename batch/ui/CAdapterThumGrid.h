#pragma once
// The thumbnail grid's adapter: reads the list container directly, one tile
// per entry with its thumbnail and name, and a hover overlay with the remove
// and export buttons. Window thread only; the list and the listener are not
// owned and must outlive the adapter (or be reset first).

#include "ui/SAdapterBase.h"

class CImgItemList;
class IListItemClickListener;

class CAdapterThumGrid : public SAdapterBase {
public:
    int getCount() override;
    void getView(int position, SWindow* item, const SXmlNode& xmlTemplate) override;

    void SetModel(const CImgItemList* list) { m_list = list; }
    void SetListener(IListItemClickListener* listener) { m_listener = listener; }

private:
    void BuildTile(SWindow* item, const SXmlNode& xmlTemplate);

    const CImgItemList* m_list = nullptr;
    IListItemClickListener* m_listener = nullptr;
};
