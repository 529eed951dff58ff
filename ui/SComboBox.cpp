#include "ui/SComboBox.h"

#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/SAttrParse.h"
#include "ui/SSkinPool.h"

struct SComboBoxAttrs {};

const SWindowClass& SComboBox::Class() {
    static const SWindowClass cls(
        "combobox", &SWindow::Class(), [] { return new SComboBox; },
        {
            {"dropdown", SAttrEffect::Repaint, SAttr<SComboBox>([](SComboBox& c, const QString& v, bool) {
                 c.m_dropDownOnly = sattr::ParseBool(v);
                 return true;
             })},
            {"dropheight", SAttrEffect::Repaint, SAttr<SComboBox>([](SComboBox& c, const QString& v, bool) {
                 c.m_dropHeight = std::max(1, sattr::ParseInt(v, 200));
                 return true;
             })},
            {"cursel", SAttrEffect::Repaint, SAttr<SComboBox>([](SComboBox& c, const QString& v, bool loading) {
                 const int index = sattr::ParseInt(v, -1);
                 if (loading) {
                     c.m_pendingSel = index;  // applied once the items are loaded
                     return true;
                 }
                 return c.SetCurSel(index);
             })},
            {"btnskin", SAttrEffect::Repaint, SAttr<SComboBox>([](SComboBox& c, const QString& v, bool) {
                 c.m_btnSkin = SSkinPool::GetSkin(v.trimmed());
                 return c.m_btnSkin != nullptr;
             })},
        });
    return cls;
}

SComboBox::SComboBox(QWidget* parent) : SWindow(parent) { setFocusPolicy(Qt::StrongFocus); }

SComboBox::~SComboBox() { delete m_popup; }

bool SComboBox::InitFromXml(const SXmlNode& node) {
    if (SXmlNodePtr list = node.Child("liststyle")) {
        m_itemHeight = std::max(1, sattr::ParseInt(list->Attr("itemHeight", "30"), 30));
        if (list->HasAttr("itemSkin")) m_itemSkin = SSkinPool::GetSkin(list->Attr("itemSkin"));
    }
    if (SXmlNodePtr items = node.Child("items")) {
        for (const auto& item : items->children) {
            const QString text = item->HasAttr("text") ? item->Attr("text") : item->text.trimmed();
            m_items.push_back({sattr::ResolveString(text), sattr::ParseInt(item->Attr("icon", "-1"), -1),
                               static_cast<intptr_t>(item->Attr("data", "0").toLongLong())});
        }
    }
    const bool ok = SWindow::InitFromXml(node);
    if (m_pendingSel >= 0) SetCurSel(m_pendingSel);  // raises 19000 during load, as the layout asks
    m_pendingSel = -1;
    return ok;
}

bool SComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) index = -1;
    if (index == m_curSel) return true;
    m_curSel = index;
    SetWindowText(index >= 0 ? m_items[index].text : QString());
    EventArgs args;
    args.id = sevt::CbSelChange;
    args.newSel = index;
    FireEvent(args);
    return true;
}

QString SComboBox::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index].text : QString();
}

intptr_t SComboBox::GetItemData(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index].data : 0;
}

int SComboBox::InsertItem(int index, const QString& text, int icon, intptr_t data) {
    if (index < 0 || index > GetCount()) index = GetCount();
    m_items.insert(m_items.begin() + index, Item{text, icon, data});
    if (m_curSel >= index) ++m_curSel;
    return index;
}

bool SComboBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) return false;
    m_items.erase(m_items.begin() + index);
    if (m_curSel == index) {
        m_curSel = -1;
        SetWindowText(QString());
    } else if (m_curSel > index) {
        --m_curSel;
    }
    return true;
}

void SComboBox::ResetContent() {
    m_items.clear();
    m_curSel = -1;
    SetWindowText(QString());
}

bool SComboBox::IsDroppedDown() const { return m_popup && m_popup->isVisible(); }

void SComboBox::DropDown() {
    if (IsDroppedDown() || m_items.empty()) return;
    FireEvent(sevt::CbDropDown);
    delete m_popup;
    auto* popup = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    auto* list = new QListWidget(popup);
    list->setFrameShape(QFrame::NoFrame);
    list->setFont(GetFont(0));
    for (const Item& item : m_items) {
        auto* row = new QListWidgetItem(item.text, list);
        row->setSizeHint(QSize(width(), m_itemHeight));
    }
    list->setCurrentRow(m_curSel);
    list->setStyleSheet(QString("QListWidget{color:%1}QListWidget::item:hover{background:#eaf2fb}"
                                "QListWidget::item:selected{background:#d4e6f8;color:%1}")
                            .arg(GetTextColor(0).name()));
    layout->addWidget(list);
    popup->setStyleSheet("QWidget{background:white;border:1px solid #dddddd}");
    const int height = std::min(m_dropHeight, GetCount() * m_itemHeight) + 2;
    popup->setGeometry(QRect(mapToGlobal(QPoint(0, this->height())), QSize(width(), height)));
    connect(list, &QListWidget::itemClicked, this, [this, list, popup](QListWidgetItem* item) {
        const int row = list->row(item);
        popup->close();
        SetCurSel(row);
    });
    m_popup = popup;
    popup->show();
}

void SComboBox::CloseUp() {
    if (m_popup) m_popup->close();
}

void SComboBox::OnClick() {
    if (IsDroppedDown()) CloseUp();
    else DropDown();
}

void SComboBox::OnPaint(QPainter& painter) {
    DrawBackground(painter);
    const QRect content = ContentRect();
    QRect textRect = content;
    if (m_btnSkin) {
        const QSize cell = m_btnSkin->GetSkinSize();
        const QRect btn(content.right() - cell.width() + 1, content.top() + (content.height() - cell.height()) / 2,
                        cell.width(), cell.height());
        m_btnSkin->Draw(painter, btn, GetState());
        textRect.setRight(btn.left() - 2);
    }
    painter.setFont(GetFont(GetState()));
    painter.setPen(GetTextColor(GetState()));
    painter.drawText(textRect.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(painter.font()).elidedText(GetWindowText(), Qt::ElideRight, textRect.width() - 4));
}
