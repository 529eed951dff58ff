/*
 * A one-line text control that lays a frameless, transparent QLineEdit over its content box. The
 * control paints only its background; the line edit draws the text and, as the focus proxy, takes
 * the keys. Layout attributes go through SEditAttrs::Edit, which casts the generic window back to
 * SEdit and gives each lambda both the control and its line edit. The text is held both by the
 * line edit and as the window text. SetWindowText and OnTextChanged keep the two equal whichever
 * side changes, and with notifyChange set each change raises the edit notification event.
 */
#include "ui/SEdit.h"

#include <QEvent>
#include <QIntValidator>
#include <QLineEdit>

#include "ui/SAttrParse.h"

struct SEditAttrs {
    static SAttrSetter Edit(std::function<bool(SEdit&, QLineEdit&, const QString&)> f) {
        // The loading flag is dropped, so each setter acts the same during load and afterwards.
        return [f](SWindow& w, const QString& v, bool) {
            auto& edit = static_cast<SEdit&>(w);
            return f(edit, *edit.m_edit, v);
        };
    }
};

const SWindowClass& SEdit::Class() {
    using A = SEditAttrs;
    static const SWindowClass cls(
        "edit", &SWindow::Class(), [] { return new SEdit; },
        {
            {"readonly", SAttrEffect::Repaint, A::Edit([](SEdit&, QLineEdit& e, const QString& v) {
                 e.setReadOnly(sattr::ParseBool(v));
                 return true;
             })},
            {"password", SAttrEffect::Repaint, A::Edit([](SEdit&, QLineEdit& e, const QString& v) {
                 e.setEchoMode(sattr::ParseBool(v) ? QLineEdit::Password : QLineEdit::Normal);
                 return true;
             })},
            {"number", SAttrEffect::Repaint, A::Edit([](SEdit&, QLineEdit& e, const QString& v) {
                 // The validator is parented to the line edit and only accepts 0 to INT_MAX, so a
                 // minus sign cannot be typed.
                 if (sattr::ParseBool(v))
                     e.setValidator(new QIntValidator(0, INT_MAX, &e));
                 else
                     e.setValidator(nullptr);
                 return true;
             })},
            {"maxbuf", SAttrEffect::Repaint, A::Edit([](SEdit&, QLineEdit& e, const QString& v) {
                 const int n = sattr::ParseInt(v, 0);
                 // Zero or an unparsable value leaves the current length limit as it is.
                 if (n > 0) e.setMaxLength(n);
                 return true;
             })},
            {"cuetext", SAttrEffect::Repaint, A::Edit([](SEdit&, QLineEdit& e, const QString& v) {
                 e.setPlaceholderText(sattr::ResolveString(v));
                 return true;
             })},
            {"notifychange", SAttrEffect::Repaint,
             A::Edit([](SEdit& s, QLineEdit&, const QString& v) {
                 s.m_notifyChange = sattr::ParseBool(v);
                 return true;
             })},
            {"text", SAttrEffect::Repaint, A::Edit([](SEdit& s, QLineEdit& e, const QString& v) {
                 (void)e;
                 s.SetWindowText(sattr::ResolveString(v));
                 return true;
             })},
        });
    return cls;
}

SEdit::SEdit(QWidget* parent) : SWindow(parent), m_edit(new QLineEdit(this)) {
    SetClickable(false);
    m_edit->setFrame(false);
    // The line edit's background and border are cleared so the control's own background shows
    // through.
    m_edit->setAttribute(Qt::WA_TranslucentBackground);
    m_edit->setStyleSheet("QLineEdit{background:transparent;border:none}");
    // Tab and assistive tools focus the control; the line edit takes the keys.
    setFocusProxy(m_edit);
    // textChanged fires both for typing and for setText from code.
    connect(m_edit, &QLineEdit::textChanged, this, [this] { OnTextChanged(); });
}

bool SEdit::IsReadOnly() const { return m_edit->isReadOnly(); }

void SEdit::OnPaint(QPainter& painter) { DrawBackground(painter); }

void SEdit::OnSize() {
    const QRect content = ContentRect();
    // The line edit is inset 4 pixels on the left and 2 on the right. Font and text colours are
    // re-applied on every resize, taking state 0 for normal text and state 3 for disabled text.
    m_edit->setGeometry(content.adjusted(4, 0, -2, 0));
    m_edit->setFont(GetFont(0));
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Active, QPalette::Text, GetTextColor(0));
    pal.setColor(QPalette::Inactive, QPalette::Text, GetTextColor(0));
    pal.setColor(QPalette::Disabled, QPalette::Text, GetTextColor(3));
    m_edit->setPalette(pal);
}

void SEdit::changeEvent(QEvent* event) {
    SWindow::changeEvent(event);
    // Repaints so that the background follows the new enabled state.
    if (event->type() == QEvent::EnabledChange) update();
}

void SEdit::SetWindowText(const QString& text) {
    if (m_edit->text() != text) m_edit->setText(text);  // reports back through OnTextChanged
    // When setText has run, OnTextChanged has already copied the text, so this check finds the two
    // equal. When the line edit already held the text, only the window text is updated here.
    if (GetWindowText() != text) SWindow::SetWindowText(text);
}

void SEdit::OnTextChanged() {
    // The inequality check stops a change that SetWindowText started from being copied back a
    // second time. A change from code also raises the notification when notifyChange is set.
    if (m_edit->text() != GetWindowText()) SWindow::SetWindowText(m_edit->text());
    if (!m_notifyChange) return;
    EventArgs args;
    args.id = sevt::RichEditNotify;
    args.value = 0x0300;  // EN_CHANGE
    FireEvent(args);
}
