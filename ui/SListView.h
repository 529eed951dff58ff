#pragma once
// "listview": a virtual list over an SAdapterBase. Only the rows in view exist;
// rows leaving the view are recycled (one pool per view type) and rebound with
// getView. Fixed rows with itemHeight (pitch itemHeight + dividerSize), else
// variable rows (defHeight, then each row's measured height). Single
// selection: GetSel is -1 when none; SetSel from code is silent unless told;
// a press anywhere in another row or Up/Down/PgUp/PgDn/Home/End raise 15100
// (cancelable) then 15101, a double-click in a row 15103 after them; any other key raises 8102
// (KeyDown, value = the Qt key) for the host. Window thread only.

#include <QPointer>
#include <map>

#include "ui/SAdapterBase.h"
#include "ui/SItemPanel.h"
#include "ui/SWindow.h"

class SScrollBar;

class SListView : public SWindow, public IDataSetObserver {
    Q_OBJECT
public:
    explicit SListView(QWidget* parent = nullptr);
    ~SListView() override;
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    // Attaches (null detaches) the adapter; not owned.
    void SetAdapter(SAdapterBase* adapter);
    SAdapterBase* GetAdapter() const { return m_adapter; }
    int GetSel() const { return m_sel; }
    void SetSel(int index, bool notify = false);
    int GetCount() const { return m_count; }
    // The row window showing position; null when it is not in view.
    SItemPanel* GetItemPanel(int position) const;
    // Number of row windows that exist now (visible plus pooled).
    int CreatedRowCount() const { return m_createdRows; }
    std::vector<SItemPanel*> VisibleRows() const;
    void EnsureVisible(int position);
    int GetScrollPos() const;
    void SetScrollPos(int pos);
    // Scroll range (min, max) of the vertical bar.
    std::pair<int, int> GetScrollRange() const;
    SXmlNodePtr GetTemplate() const { return m_template; }
    SScrollBar* ScrollBar() const { return m_scrollBar; }

    void onChanged() override;
    void onInvalidated() override;
    void onItemChanged(int position) override;

    // Called by rows.
    void OnRowPressed(SItemPanel* row);
    // Raises sevt::LvItemDblClick (newSel = the row's position).
    void OnRowDoubleClicked(SItemPanel* row);
    bool OnRowEvent(SItemPanel* row, EventArgs& args);
    bool InitFromXml(const SXmlNode& node) override;

protected:
    // Geometry of the items (overridden by the tile view).
    virtual QRect ItemRect(int position) const;
    virtual int ContentHeight() const;
    virtual std::pair<int, int> VisibleRange() const;  // [first, last], empty when first > last

    void OnSize() override;
    void OnPaint(QPainter& painter) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The row a navigation key moves the selection to (the list has rows);
    // kNotANavigationKey for any other key.
    static constexpr int kNotANavigationKey = -2;
    virtual int KeyTarget(int key) const;
    int CurrentSel() const { return m_sel; }
    void showEvent(QShowEvent* event) override;
    int ViewportWidth() const;
    int ViewportHeight() const;

    int m_itemHeight = -1;  // -1: variable rows
    int m_dividerSize = 0;
    ISkinObjPtr m_dividerSkin;
    int m_defHeight = 30;

private:
    void Refresh(bool rebindAll);
    void Bind(SItemPanel* row, int position);
    SItemPanel* TakeRow(int viewType);
    void RecycleRow(int position);
    bool ChangeSel(int index, bool notify);
    void UpdateScrollBar();
    int RowTop(int position) const;
    int RowHeight(int position) const;

    SAdapterBase* m_adapter = nullptr;
    SXmlNodePtr m_template;
    QWidget* m_viewport = nullptr;
    SScrollBar* m_scrollBar = nullptr;
    int m_sbWidth = 10;
    int m_count = 0;
    int m_sel = -1;
    int m_createdRows = 0;
    bool m_pendingChange = false;
    std::map<int, SItemPanel*> m_visible;            // position → row
    std::map<int, std::vector<SItemPanel*>> m_pool;  // view type → free rows
    std::vector<int> m_heights;                      // variable rows
};
