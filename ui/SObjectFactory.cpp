/*
 * Maps XML tags to control classes and control names to numeric ids, both kept in function-local
 * statics built on first call. Registry() seeds the built-in classes once, and Register adds or
 * replaces the class for a tag, so a later registration with a built-in tag wins. Create looks up
 * a tag and falls back to a plain SWindow. IdOf hands out ids from 65536 upward for names that
 * were not preset, and Reset empties the table and restarts the counter.
 */
#include "ui/SObjectFactory.h"

#include <QDebug>
#include <QHash>

#include "ui/SButton.h"
#include "ui/SCaption.h"
#include "ui/SCheckBox.h"
#include "ui/SComboBox.h"
#include "ui/SEdit.h"
#include "ui/SImageButton.h"
#include "ui/SImageWnd.h"
#include "ui/SListView.h"
#include "ui/SProgress.h"
#include "ui/SRadioBox.h"
#include "ui/SSliderBar.h"
#include "ui/SStatic.h"
#include "ui/STabCtrl.h"
#include "ui/STileView.h"

namespace {
QHash<QString, const SWindowClass*>& Registry() {
    static QHash<QString, const SWindowClass*> registry = [] {
        QHash<QString, const SWindowClass*> r;
        for (const SWindowClass* cls :
             {&SWindow::Class(), &SStatic::Class(), &SImageWnd::Class(), &SButton::Class(),
              &SImageButton::Class(), &SCheckBox::Class(), &SRadioBox::Class(), &SCaption::Class(),
              &STabCtrl::Class(), &STabPage::Class(), &SListView::Class(), &STileView::Class(),
              &SComboBox::Class(), &SProgress::Class(), &SSliderBar::Class(), &SEdit::Class()})
            r.insert(cls->Tag(), cls);
        return r;
    }();
    return registry;
}
}  // namespace

namespace sfactory {
void Register(const SWindowClass& cls) { Registry().insert(cls.Tag(), &cls); }

const SWindowClass* Find(const QString& tag) { return Registry().value(tag, nullptr); }

SWindow* Create(const QString& tag) {
    if (const SWindowClass* cls = Find(tag))
        if (SWindow* w = cls->Create()) return w;
    // An unknown tag and a class whose Create returns null both end here, so the caller never gets
    // null.
    qDebug() << "layout: unknown control tag" << tag << "- a plain window stands in";
    return new SWindow;
}
}  // namespace sfactory

namespace snamedid {
namespace {
struct Table {
    QHash<QString, int> ids;
    int next = 65536;
};
Table& Ids() {
    static Table table;
    return table;
}
}  // namespace

int IdOf(const QString& name) {
    Table& t = Ids();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return *it;
    // After Reset, the first unseen name gets 65536 and the next one 65537; Preset never moves
    // this counter.
    const int id = t.next++;
    t.ids.insert(name, id);
    return id;
}

void Preset(const QString& name, int id) { Ids().ids.insert(name, id); }

void Reset() {
    Ids().ids.clear();
    Ids().next = 65536;
}
}  // namespace snamedid
