/*
 * Defines the "page" control, an SWindow with one extra attribute. The title is resolved through
 * sattr::ResolveString, needs only a repaint, and the page is kept out of anchor layout.
 */
#include "ui/STabPage.h"

#include "ui/SAttrParse.h"

STabPage::STabPage(QWidget* parent) : SWindow(parent) {
    // Pages are placed by their tab control, not by the anchor layout.
    LayoutParam().isFloat = true;
    // With m_clickable false, SWindow::mousePressEvent ignores left presses, so they go on to the
    // parent control.
    SetClickable(false);
}

const SWindowClass& STabPage::Class() {
    static const SWindowClass cls("page", &SWindow::Class(), [] { return new STabPage; },
                                  {
                                      {"title", SAttrEffect::Repaint,
                                       SAttr<STabPage>([](STabPage& p, const QString& v, bool) {
                                           p.m_title = sattr::ResolveString(v);
                                           return true;
                                       })},
                                  });
    return cls;
}
