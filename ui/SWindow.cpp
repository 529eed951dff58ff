/*
 * Implements the base control of the window layer: a QWidget that is configured from XML through a
 * per-class attribute table, owns its child controls, places them with SLayoutEngine, paints
 * background and text by state, and routes events. InitFromXml merges objattr defaults, the style
 * class and the element's attributes, applies them through SetAttribute, then builds children with
 * CreateChildren and AddChild. Size changes reach UpdateChildrenPosition, which calls
 * SLayoutEngine::Arrange and moves each child; RequestRelayout starts from the nearest ancestor
 * whose size cannot change. State index 0 normal, 1 hover, 2 pushed or checked, 3 disabled selects
 * fonts, text colours and skin drawing. FireEvent tries the control's own subscribers, then an
 * owner, an ancestor's event sink, then the host window.
 */
#include "ui/SWindow.h"

#include <QDebug>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/SAccessible.h"
#include "ui/SAttrParse.h"
#include "ui/SHostWnd.h"
#include "ui/SLayoutEngine.h"
#include "ui/SObjectFactory.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"
#include "ui/SThreadCheck.h"
#include "ui/SUIDef.h"

namespace {

// Attribute sequence numbers decide whether a later "size" or 4-field "pos"
// wins; they grow across the whole process so run-time changes are later
// than anything loaded.
int NextSeq() {
    static int seq = 0;
    // The counter is shared by all controls and increases on every call. For example "size" parsed
    // as 5 and a later "pos" as 6 lets the pos win.
    return ++seq;
}

// Case and surrounding spaces are ignored. Anything other than the two named edges, empty text
// included, centres on that axis.
int ParseAlign(const QString& value, bool vertical) {
    const QString v = value.trimmed().toLower();
    if (vertical) {
        if (v == "top") return Qt::AlignTop;
        if (v == "bottom") return Qt::AlignBottom;
        return Qt::AlignVCenter;
    }
    if (v == "left") return Qt::AlignLeft;
    if (v == "right") return Qt::AlignRight;
    return Qt::AlignHCenter;
}

int ParseIdValue(const QString& value) {
    // The dialog-result names are matched case-insensitively and map to 1..9, e.g. "idyes" gives
    // 6. Any other text goes to sattr::ParseInt with 0 as its default.
    const QString v = value.trimmed().toUpper();
    if (v == "IDOK") return 1;
    if (v == "IDCANCEL") return 2;
    if (v == "IDABORT") return 3;
    if (v == "IDRETRY") return 4;
    if (v == "IDIGNORE") return 5;
    if (v == "IDYES") return 6;
    if (v == "IDNO") return 7;
    if (v == "IDCLOSE") return 8;
    if (v == "IDHELP") return 9;
    return sattr::ParseInt(value, 0);
}

// Returns false only when a non-blank value fails to parse. In that case the slot is left empty,
// so a rejected colour removes an earlier one instead of keeping it.
bool SetColor(std::optional<QColor>& slot, const QString& value) {
    if (value.trimmed().isEmpty()) return true;  // empty leaves it unchanged
    slot = sattr::ParseColor(value);             // a bad value unsets it
    return slot.has_value();
}

// Elements inside a control that are not child controls.
bool IsDataElement(const QString& tag) {
    static const QStringList tags = {"template", "items", "liststyle", "editstyle", "skin",
                                     "style",    "item",  "columns",   "layout"};
    // Matched case-insensitively. CreateChildren skips these tags so a control can read them as
    // data itself, as STileView does with <template>.
    return tags.contains(tag, Qt::CaseInsensitive);
}

}  // namespace

// The attribute table of every control (window tag).
struct SWindowAttrs {
    // Each parse takes a new sequence number so ParsePos and ParseSize can tell which of the two
    // came later.
    static bool Pos(SWindow& w, const QString& v, bool) {
        return w.m_layout.ParsePos(v, NextSeq());
    }
    static bool Size(SWindow& w, const QString& v, bool) {
        return w.m_layout.ParseSize(v, NextSeq());
    }
    static bool Text(SWindow& w, const QString& v, bool) {
        w.m_text = sattr::ResolveString(v);
        return true;
    }
    // Sides are counted 0 left, 1 top, 2 right, 3 bottom, here and in PaddingSide. Only that one
    // side of the margins changes.
    static bool Extend(SWindow& w, const QString& v, int side) {
        auto len = sattr::ParseLength(v);
        if (!len) return false;
        QMargins& m = w.m_layout.extend;
        const int n = static_cast<int>(*len);
        if (side == 0) m.setLeft(n);
        if (side == 1) m.setTop(n);
        if (side == 2) m.setRight(n);
        if (side == 3) m.setBottom(n);
        return true;
    }
    static bool PaddingSide(SWindow& w, const QString& v, int side) {
        auto len = sattr::ParseLength(v);
        if (!len) return false;
        const int n = static_cast<int>(*len);
        if (side == 0) w.m_padding.setLeft(n);
        if (side == 1) w.m_padding.setTop(n);
        if (side == 2) w.m_padding.setRight(n);
        if (side == 3) w.m_padding.setBottom(n);
        return true;
    }
    // The state indexes m_font the same way as GetState: 0 normal, 1 hover, 2 push, 3 disable. It
    // is parsed against the UI-wide default font and never rejected.
    static bool Font(SWindow& w, int state, const QString& v) {
        w.m_font[state] = sattr::ParseFont(v, SUIDef::Instance().DefaultFont());
        return true;
    }
    static bool Skin(ISkinObjPtr& slot, const QString& v) {
        // A blank value clears the skin and counts as success.
        if (v.trimmed().isEmpty()) {
            slot.reset();
            return true;
        }
        slot = SSkinPool::GetSkin(v.trimmed());
        // A name the skin pool does not know leaves the slot null and rejects the attribute.
        return slot != nullptr;
    }
    static bool Layout(SWindow& w, const QString& v) {
        // "linear" is treated as vertical, and any unknown or empty value falls back to the anchor
        // layout.
        const QString t = v.trimmed().toLower();
        if (t == "vbox" || t == "vertical")
            w.m_layoutKind = SLayoutKind::VBox;
        else if (t == "hbox" || t == "horizontal")
            w.m_layoutKind = SLayoutKind::HBox;
        else if (t == "linearlayout" || t == "linear")
            w.m_layoutKind = SLayoutKind::VBox;
        else
            w.m_layoutKind = SLayoutKind::Anchor;
        return true;
    }
};

const SWindowClass& SWindow::Class() {
    using A = SWindowAttrs;
    using E = SAttrEffect;
    static const SWindowClass cls(
        "window", nullptr, [] { return new SWindow; },
        {
            {"name", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 // This sets both the name FindChildByName matches and the QObject name that
                 // SCheckWindowThread prints.
                 w.m_name = v;
                 w.setObjectName(v);
                 return true;
             }},
            {"id", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 w.m_id = ParseIdValue(v);
                 return true;
             }},
            {"pos", E::Relayout, A::Pos},
            {"size", E::Relayout, A::Size},
            {"width", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 return w.m_layout.ParseSizeAxis(0, v, NextSeq());
             }},
            {"height", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 return w.m_layout.ParseSizeAxis(1, v, NextSeq());
             }},
            {"offset", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 const QStringList p = v.split(',');
                 // Exactly two comma-separated parts are required. A part that is not a number
                 // reads as 0 without rejecting the value.
                 if (p.size() != 2) return false;
                 w.m_layout.offsetX = p[0].trimmed().toDouble();
                 w.m_layout.offsetY = p[1].trimmed().toDouble();
                 return true;
             }},
            {"weight", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 bool ok = false;
                 const double d = v.trimmed().toDouble(&ok);
                 if (!ok) return false;
                 // Negative weights are clamped to 0.
                 w.m_layout.weight = std::max(0.0, d);
                 return true;
             }},
            {"layout_gravity", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 w.m_layout.layoutGravity = sgravity::Parse(v);
                 return true;
             }},
            {"extend", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 auto m = sattr::ParseMargins(v);
                 if (!m) return false;
                 w.m_layout.extend = *m;
                 return true;
             }},
            {"extend_left", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::Extend(w, v, 0); }},
            {"extend_top", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::Extend(w, v, 1); }},
            {"extend_right", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::Extend(w, v, 2); }},
            {"extend_bottom", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::Extend(w, v, 3); }},
            {"float", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 w.m_layout.isFloat = sattr::ParseBool(v);
                 return true;
             }},
            {"display", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 w.m_layout.display = sattr::ParseBool(v);
                 return true;
             }},
            {"visible", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 // update is false because SetAttribute does the relayout and repaint itself when
                 // not loading; "show" is an alias.
                 w.SetVisible(sattr::ParseBool(v), false);
                 return true;
             }},
            {"show", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 w.SetVisible(sattr::ParseBool(v), false);
                 return true;
             }},
            {"enable", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 // update is false for the same reason; the Repaint effect covers the run-time
                 // redraw.
                 w.EnableWindow(sattr::ParseBool(v), false);
                 return true;
             }},
            {"layout", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::Layout(w, v); }},
            {"orientation", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 // Any value starting with "h" gives horizontal, and everything else vertical.
                 w.m_layoutKind =
                     v.trimmed().toLower().startsWith("h") ? SLayoutKind::HBox : SLayoutKind::VBox;
                 return true;
             }},
            {"gravity", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 w.m_gravity = sgravity::Parse(v);
                 return true;
             }},
            {"interval", E::Relayout, SAttrInt(&SWindow::m_interval)},
            {"margin", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 auto m = sattr::ParseMargins(v);
                 if (!m) return false;
                 w.m_margin = *m;
                 return true;
             }},
            {"margin-x", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 // One ParseInt value is set on both sides; this attribute never rejects.
                 const int n = sattr::ParseInt(v);
                 w.m_margin.setLeft(n);
                 w.m_margin.setRight(n);
                 return true;
             }},
            {"margin-y", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 const int n = sattr::ParseInt(v);
                 w.m_margin.setTop(n);
                 w.m_margin.setBottom(n);
                 return true;
             }},
            {"padding", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 auto m = sattr::ParseMargins(v);
                 if (!m) return false;
                 w.m_padding = *m;
                 return true;
             }},
            {"inset", E::Relayout,
             [](SWindow& w, const QString& v, bool) {
                 // "inset" is an alias that replaces the whole padding, exactly as "padding" does.
                 auto m = sattr::ParseMargins(v);
                 if (!m) return false;
                 w.m_padding = *m;
                 return true;
             }},
            {"padding_left", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::PaddingSide(w, v, 0); }},
            {"padding_top", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::PaddingSide(w, v, 1); }},
            {"padding_right", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::PaddingSide(w, v, 2); }},
            {"padding_bottom", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::PaddingSide(w, v, 3); }},
            {"skin", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::Skin(w.m_skin, v); }},
            {"ncskin", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return A::Skin(w.m_ncSkin, v); }},
            {"colorbkgnd", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return SetColor(w.m_colorBkgnd, v); }},
            {"colorborder", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return SetColor(w.m_colorBorder, v); }},
            {"alpha", E::Repaint, SAttrInt(&SWindow::m_alpha, 255, 0, 255)},
            {"text", E::Relayout, A::Text},
            {"tip", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 // The text is resolved through ResolveString like "text", then handed to Qt's own
                 // tooltip.
                 w.setToolTip(sattr::ResolveString(v));
                 return true;
             }},
            {"font", E::Relayout,
             [](SWindow& w, const QString& v, bool) { return A::Font(w, 0, v); }},
            {"fonthover", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return A::Font(w, 1, v); }},
            {"fontpush", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return A::Font(w, 2, v); }},
            {"fontdisable", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return A::Font(w, 3, v); }},
            {"colortext", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return SetColor(w.m_colorText[0], v); }},
            {"colortexthover", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return SetColor(w.m_colorText[1], v); }},
            {"colortextpush", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return SetColor(w.m_colorText[2], v); }},
            {"colortextdisable", E::Repaint,
             [](SWindow& w, const QString& v, bool) { return SetColor(w.m_colorText[3], v); }},
            {"align", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 w.m_align = ParseAlign(v, false);
                 return true;
             }},
            {"valign", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 w.m_valign = ParseAlign(v, true);
                 return true;
             }},
            {"textmode", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 bool ok = false;
                 // Base 0 accepts decimal, 0x hex and leading-zero octal, so "21" and "0x15" set
                 // the same mode (see TextFlags).
                 const int mode = v.trimmed().toInt(&ok, 0);
                 if (!ok) return false;
                 w.m_textMode = mode;
                 return true;
             }},
            {"dotted", E::Repaint, SAttrBool(&SWindow::m_dotted)},
            {"multilines", E::Relayout, SAttrBool(&SWindow::m_multiLines)},
            {"maxwidth", E::Relayout, SAttrInt(&SWindow::m_maxWidth, -1)},
            {"msgtransparent", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 w.m_msgTransparent = sattr::ParseBool(v);
                 // Qt then passes mouse events to whatever lies underneath, so this control gets
                 // no hover, press or click.
                 w.setAttribute(Qt::WA_TransparentForMouseEvents, w.m_msgTransparent);
                 return true;
             }},
            {"dblclick", E::Repaint, SAttrBool(&SWindow::m_dblClick)},
            {"focusable", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 // "tab": reached by Tab only, a click leaves the focus where
                 // it is (toolbar buttons that must not take it from the list).
                 if (v.trimmed().compare("tab", Qt::CaseInsensitive) == 0)
                     w.setFocusPolicy(Qt::TabFocus);
                 else
                     w.setFocusPolicy(sattr::ParseBool(v) ? Qt::StrongFocus : Qt::NoFocus);
                 return true;
             }},
            {"cursor", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 const QString c = v.trimmed().toLower();
                 // Values with a colon are loaded as image resources using the original trimmed
                 // text, not the lowercased copy.
                 if (c.contains(':')) {
                     // A cursor picture from the resources ("CURSOR:target"), hot spot in the
                     // centre.
                     const QImage image =
                         QImage::fromData(SResProvider::Instance().Load(v.trimmed()));
                     if (image.isNull()) return false;
                     w.setCursor(QCursor(QPixmap::fromImage(image)));
                     return true;
                 }
                 // An unknown name such as "wait" is accepted and leaves the current cursor as it
                 // is.
                 if (c == "hand")
                     w.setCursor(Qt::PointingHandCursor);
                 else if (c == "ibeam")
                     w.setCursor(Qt::IBeamCursor);
                 else if (c == "arrow" || c.isEmpty())
                     w.unsetCursor();
                 return true;
             }},
            {"data", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 // Text that is not a number stores 0.
                 w.m_userData = v.trimmed().toLongLong();
                 return true;
             }},
            {"class", E::Relayout,
             [](SWindow& w, const QString& v, bool loading) {
                 // At load time the class is merged before the element's own
                 // attributes; at run time its attributes are applied now.
                 if (loading) return true;
                 // A run-time class that is not found rejects the value and applies nothing.
                 SXmlNodePtr style = SUIDef::Instance().Style(v.trimmed());
                 if (!style) return false;
                 for (const auto& [key, value] : style->attrs) {
                     const QString k = key.toLower();
                     // Each attribute is applied with loading true, so none of them relayouts on
                     // its own. The outer SetAttribute for "class" then relayouts and repaints
                     // once, since "class" has the Relayout effect.
                     if (k != "class" && k != "name") w.SetAttribute(key, value, true);
                 }
                 return true;
             }},
            {"check", E::Repaint,
             [](SWindow& w, const QString& v, bool) {
                 w.SetCheck(sattr::ParseBool(v));
                 return true;
             }},
        });
    return cls;
}

SWindow::SWindow(QWidget* parent) : QWidget(parent) {
    // Qt does not clear the area before paintEvent, so what shows is what DrawBackground paints
    // over the parent's drawing.
    setAttribute(Qt::WA_NoSystemBackground);
    // No focus by default; the "focusable" attribute opts in.
    setFocusPolicy(Qt::NoFocus);
}

SWindow::~SWindow() {
    // Children are deleted by ~QWidget after our members are gone: stop them
    // from reporting their destruction to this half-destroyed window.
    for (SWindow* child : m_children) disconnect(child, &QObject::destroyed, this, nullptr);
}

// Null at the top of the control tree or when the parent widget is not an SWindow.
SWindow* SWindow::GetParentWnd() const { return qobject_cast<SWindow*>(parentWidget()); }

SHostWnd* SWindow::GetContainer() const {
    // The search starts at the parent, so this returns the nearest enclosing host, never the
    // control itself.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* host = dynamic_cast<SHostWnd*>(w)) return host;
    return nullptr;
}

SWindow* SWindow::FindChildByName(const QString& name) const {
    S_ASSERT_WINDOW_THREAD(this);
    // Depth-first in child order, and the first match wins. An empty name returns null at once, so
    // unnamed controls are never matched by each other.
    if (name.isEmpty()) return nullptr;
    for (SWindow* child : m_children) {
        if (child->m_name == name) return child;
        if (SWindow* found = child->FindChildByName(name)) return found;
    }
    return nullptr;
}

SWindow* SWindow::FindChildByID(int id) const {
    S_ASSERT_WINDOW_THREAD(this);
    // Depth-first like FindChildByName, but with no guard on the id value.
    for (SWindow* child : m_children) {
        if (child->m_id == id) return child;
        if (SWindow* found = child->FindChildByID(id)) return found;
    }
    return nullptr;
}

bool SWindow::SetAttribute(const QString& name, const QString& value, bool loading) {
    S_ASSERT_WINDOW_THREAD(this);
    // The name is trimmed and lowercased, so "ColorText" and "colortext" reach the same entry.
    const QString key = name.trimmed().toLower();
    const SAttrEntry* entry = GetClass().Find(key);
    // Returning true for unknown names lets a layout carry attributes meant for other kinds of
    // control and still load.
    if (!entry) return true;  // unknown attributes are ignored
    if (!entry->set(*this, value, loading)) {
        qDebug() << "attribute rejected:" << GetClass().Tag() << key << value;
        return false;
    }
    // While loading, nothing is redrawn or relaid out; the first layout pass does that. At run
    // time every accepted change repaints, and Relayout entries also call RequestRelayout.
    if (!loading) {
        if (entry->effect == SAttrEffect::Relayout) RequestRelayout();
        update();
    }
    return true;
}

bool SWindow::InitFromXml(const SXmlNode& node) {
    // Merge order: per-tag defaults (base classes first), then the "layout"
    // attribute, then the style class, then the element's own attributes.
    std::vector<std::pair<QString, QString>> merged;
    std::vector<const SWindowClass*> chain;
    // The chain runs from this class up to "window". It is walked in reverse, so base defaults
    // come first and a derived tag's objattr overrides them.
    for (const SWindowClass* c = &GetClass(); c; c = c->Base()) chain.push_back(c);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (SXmlNodePtr defaults = SUIDef::Instance().ObjAttr((*it)->Tag()))
            merged.insert(merged.end(), defaults->attrs.begin(), defaults->attrs.end());

    QString className = node.Attr("class");
    const int dot = node.tag.indexOf('.');
    // A dotted tag such as "button.ok" is itself the style name when no class attribute is given.
    // CreateChildren used only "button" to pick the factory.
    if (className.isEmpty() && dot > 0) className = node.tag;
    if (!className.isEmpty()) {
        if (SXmlNodePtr style = SUIDef::Instance().Style(className)) {
            for (const auto& kv : style->attrs) {
                const QString key = kv.first.toLower();
                // Skipping "name" keeps a style from naming every control that uses it.
                if (key == "class" || key == "name") continue;  // a class inside a class is ignored
                merged.push_back(kv);
            }
        }
    }
    for (const auto& kv : node.attrs)
        if (kv.first.compare("class", Qt::CaseInsensitive) != 0) merged.push_back(kv);

    // "layout" goes first in its own pass, so an "orientation" anywhere in the list is applied
    // after it and overrides it.
    for (const auto& kv : merged)
        if (kv.first.compare("layout", Qt::CaseInsensitive) == 0)
            SetAttribute(kv.first, kv.second, true);
    // Later entries overwrite earlier ones, so the element beats its class, which beats the
    // objattr defaults.
    for (const auto& kv : merged)
        if (kv.first.compare("layout", Qt::CaseInsensitive) != 0)
            SetAttribute(kv.first, kv.second, true);

    // A named control whose id is 0 (none given, or one that parsed to 0) takes its id from
    // snamedid::IdOf of its name.
    if (m_id == 0 && !m_name.isEmpty())
        m_id = snamedid::IdOf(m_name);
    else if (!m_name.isEmpty())
        snamedid::IdOf(m_name);

    // Children are built only after this control's attributes are set, so they already find its
    // font and colours through GetFont and GetTextColor. OnInitFinished runs after the whole
    // subtree exists.
    CreateChildren(node);
    OnInitFinished();
    return true;
}

void SWindow::CreateChildren(const SXmlNode& node) {
    for (const auto& childNode : node.children) {
        const QString& tag = childNode->tag;
        // An <include src> is expanded in place. The children of the included document's root
        // become this control's children, and the attributes of that root are not applied.
        if (tag.compare("include", Qt::CaseInsensitive) == 0) {
            const QByteArray bytes = SResProvider::Instance().Load(childNode->Attr("src"));
            SXmlNodePtr included = SXmlNode::Parse(bytes);
            if (!included) {
                qWarning() << "layout: include not found:" << childNode->Attr("src");
                continue;
            }
            CreateChildren(*included);
            continue;
        }
        if (IsDataElement(tag)) continue;
        SWindow* child = sfactory::Create(tag.section('.', 0, 0));
        // The child is added before its InitFromXml, so its parent and container are already known
        // while its attributes and children are set up.
        AddChild(child);
        child->InitFromXml(*childNode);
    }
}

void SWindow::AddChild(SWindow* child) {
    // In Qt a widget is hidden after setParent, hence the explicit show for children marked
    // visible.
    child->setParent(this);
    m_children.push_back(child);
    if (child->m_visible) child->show();
    // The child removes itself from m_children when destroyed; ~SWindow disconnects this first so
    // a dying parent's list is not touched.
    connect(child, &QObject::destroyed, this, [this, child] {
        m_children.erase(std::remove(m_children.begin(), m_children.end(), child),
                         m_children.end());
    });
}

void SWindow::SetVisible(bool visible, bool update) {
    S_ASSERT_WINDOW_THREAD(this);
    // m_visible is kept beside Qt's flag because LayoutChildren reads it, also for widgets whose
    // ancestors are hidden.
    m_visible = visible;
    setVisible(visible);
    if (update) {
        // A hidden child with display true keeps its space, so only when display is off do
        // siblings need to move.
        if (!m_layout.display) RequestRelayout();
        if (GetParentWnd()) GetParentWnd()->update();
    }
}

void SWindow::EnableWindow(bool enable, bool update) {
    S_ASSERT_WINDOW_THREAD(this);
    setEnabled(enable);
    // Clearing the push means a press begun before disabling cannot end in a click, since
    // mouseReleaseEvent requires m_pushed.
    if (!enable) m_pushed = false;
    if (update) this->update();
}

bool SWindow::IsDisabled(bool checkParent) const {
    // With checkParent true, a disabled ancestor also counts. Otherwise only an explicit
    // setEnabled(false) on this widget (Qt's WA_ForceDisabled) counts.
    return checkParent ? !isEnabled() : testAttribute(Qt::WA_ForceDisabled);
}

void SWindow::SetCheck(bool checked) {
    S_ASSERT_WINDOW_THREAD(this);
    const bool changed = m_checked != checked;
    m_checked = checked;
    update();
    if (changed) saccess::NotifyChecked(this);
}

// The order is disabled, then pushed or checked, then hover. For example a checked button under
// the pointer reports 2.
int SWindow::GetState() const {
    if (!isEnabled()) return 3;
    if (m_pushed || m_checked) return 2;
    if (m_hover) return 1;
    return 0;
}

void SWindow::SetWindowText(const QString& text) {
    S_ASSERT_WINDOW_THREAD(this);
    const bool changed = m_text != text;
    m_text = text;
    // The relayout and repaint happen even for unchanged text; only the accessibility notice
    // depends on a change.
    RequestRelayout();
    update();
    if (changed) saccess::NotifyTextChanged(this);
}

void SWindow::SetToolTipText(const QString& text) {
    S_ASSERT_WINDOW_THREAD(this);
    setToolTip(text);
}

QRect SWindow::GetWindowRect() const {
    SHostWnd* host = GetContainer();
    // The result is in the host's coordinates when there is a host, otherwise in the parent's.
    const QPoint origin = host ? mapTo(host, QPoint(0, 0)) : pos();
    return QRect(origin, size());
}

QRect SWindow::GetClientRect() const { return GetWindowRect().marginsRemoved(m_margin); }

QRect SWindow::ContentRect() const {
    // This is in local coordinates, e.g. 100×40 with a margin of 2 and padding of 4 on each side
    // gives QRect(6, 6, 88, 28).
    return rect().marginsRemoved(m_margin).marginsRemoved(m_padding);
}

void SWindow::SetSkin(ISkinObjPtr skin) {
    S_ASSERT_WINDOW_THREAD(this);
    m_skin = std::move(skin);
    update();
}

QFont SWindow::GetFont(int state) const {
    // The fallback chain is: the state's font, then the control's normal font, then the parent's
    // normal font, then the UI default. Out-of-range states use the normal font.
    if (state > 0 && state < 4 && m_font[state]) return *m_font[state];
    if (m_font[0]) return *m_font[0];
    if (SWindow* parent = GetParentWnd()) return parent->GetFont(0);
    return SUIDef::Instance().DefaultFont();
}

QColor SWindow::GetTextColor(int state) const {
    // Text colours fall back through the same chain as GetFont.
    if (state > 0 && state < 4 && m_colorText[state]) return *m_colorText[state];
    if (m_colorText[0]) return *m_colorText[0];
    if (SWindow* parent = GetParentWnd()) return parent->GetTextColor(0);
    return SUIDef::Instance().DefaultTextColor();
}

bool SWindow::HasSubscriber(int eventId) const {
    return std::any_of(m_subscribers.begin(), m_subscribers.end(),
                       [eventId](const auto& entry) { return entry.first == eventId; });
}

void SWindow::SubscribeEvent(int eventId, EventHandler handler) {
    // Handlers are appended; duplicates are kept and there is no removal here.
    m_subscribers.emplace_back(eventId, std::move(handler));
}

bool SWindow::FireEvent(int eventId) {
    EventArgs args;
    args.id = eventId;
    return FireEvent(args);
}

bool SWindow::FireEvent(EventArgs& args) {
    S_ASSERT_WINDOW_THREAD(this);
    // The sender is set only when the args start here, so args bubbled up from a child keep the
    // child as their source.
    if (!args.sender) {
        args.sender = this;
        args.idFrom = m_id;
        args.nameFrom = m_name;
    }
    // Most recently added first; a copy so that handlers may subscribe.
    const auto subscribers = m_subscribers;
    for (auto it = subscribers.rbegin(); it != subscribers.rend(); ++it) {
        if (it->first != args.id) continue;
        // The first handler returning true, newest first, marks the event handled and ends all
        // routing.
        if (it->second(args)) {
            args.handled = true;
            return true;
        }
    }
    // With an owner, routing is handed over completely and ancestors are not tried.
    if (m_owner) return m_owner->FireEvent(args);
    for (SWindow* w = GetParentWnd(); w; w = w->GetParentWnd())
        if (w->m_eventSink) return w->m_eventSink(args);
    if (SHostWnd* host = GetContainer()) return host->_HandleEvent(args);
    // With no taker anywhere, this is false unless an earlier stage set handled.
    return args.handled;
}

std::vector<SWindow*> SWindow::LayoutChildren() const {
    std::vector<SWindow*> out;
    out.reserve(m_children.size());
    for (SWindow* child : m_children) {
        const SLayoutParam& p = child->m_layout;
        // Floating children are placed elsewhere; hidden children are skipped only when they do
        // not keep their space.
        if (p.isFloat) continue;
        if (!child->m_visible && !p.display) continue;
        // UpdateChildrenPosition pairs rects[i] from Arrange with the i-th entry here, so this
        // order follows m_children.
        out.push_back(child);
    }
    return out;
}

QSize SWindow::TextExtent(int maxWidth) const {
    if (m_text.isEmpty()) return {0, 0};
    const QFontMetrics fm(GetFont(0));
    // maxwidth, when positive, takes priority over the caller's width.
    const int limit = m_maxWidth > 0 ? m_maxWidth : maxWidth;
    if (m_multiLines || m_maxWidth > 0) {
        // A limit of zero or less wraps against a 100000-pixel box, i.e. with no width limit in
        // practice.
        const QRect r = fm.boundingRect(QRect(0, 0, limit > 0 ? limit : 100000, 100000),
                                        Qt::TextWordWrap | Qt::AlignLeft, m_text);
        return r.size();
    }
    QSize s(fm.horizontalAdvance(m_text), fm.height());
    if (m_maxWidth > 0) s.setWidth(std::min(s.width(), m_maxWidth));
    return s;
}

QSize SWindow::GetDesiredSize(int availWidth, int availHeight) {
    // Example: a margin of 2 and padding of 4 on each side give h = v = 12. Text of 50×16 with no
    // children then asks for 62×28.
    const int h = m_margin.left() + m_margin.right() + m_padding.left() + m_padding.right();
    const int v = m_margin.top() + m_margin.bottom() + m_padding.top() + m_padding.bottom();
    const QSize kids = SLayoutEngine::MeasureChildren(*this, std::max(0, availWidth - h),
                                                      std::max(0, availHeight - v));
    const QSize text = TextExtent(availWidth - h);
    return {std::max(kids.width(), text.width()) + h, std::max(kids.height(), text.height()) + v};
}

void SWindow::Move(const QRect& rect) {
    S_ASSERT_WINDOW_THREAD(this);
    // The size is compared before setGeometry changes it.
    const bool sizeChanged = rect.size() != size();
    setGeometry(rect);
    // A visible widget got its resize event (and relayout) inside setGeometry;
    // a hidden one only gets it when shown, but its children are placed now.
    if (sizeChanged && isVisible()) return;
    if (sizeChanged) OnSize();
    UpdateChildrenPosition();
}

void SWindow::resizeEvent(QResizeEvent*) {
    // Children are placed on every resize, since their rectangles depend on this control's content
    // size.
    OnSize();
    UpdateChildrenPosition();
}

void SWindow::UpdateChildrenPosition() {
    const QRect content = ContentRect();
    const std::vector<SWindow*> kids = LayoutChildren();
    if (kids.empty()) return;
    const std::vector<QRect> rects =
        SLayoutEngine::Arrange(*this, std::max(0, content.width()), std::max(0, content.height()));
    for (size_t i = 0; i < kids.size(); ++i) kids[i]->Move(rects[i].translated(content.topLeft()));
}

void SWindow::RequestRelayout() {
    S_ASSERT_WINDOW_THREAD(this);
    SWindow* parent = GetParentWnd();
    if (!parent) {
        // A control with no SWindow parent just replaces its own children.
        UpdateChildrenPosition();
        return;
    }
    // A wrap-content ancestor may change size too: start where sizes are fixed.
    SWindow* start = parent;
    // The walk climbs while the ancestor wraps its content on either axis and is itself placed by
    // its parent, i.e. not floating and without a 4-field pos. Example: a label in a wrap-content
    // hbox inside a fixed panel starts the pass at the panel.
    while (start->GetParentWnd() &&
           (start->m_layout.sizeMode[0] == SSizeMode::Wrap ||
            start->m_layout.sizeMode[1] == SSizeMode::Wrap) &&
           !start->m_layout.isFloat && start->m_layout.posCount != 4)
        start = start->GetParentWnd();
    start->UpdateChildrenPosition();
}

int SWindow::DefaultAlign() const { return Qt::AlignHCenter; }

int SWindow::TextFlags() const {
    if (m_textMode) {
        // Windows DrawText flags: DT_CENTER 1, DT_RIGHT 2, DT_VCENTER 4, DT_BOTTOM 8, DT_WORDBREAK
        // 0x10.
        const int mode = *m_textMode;
        // Example: mode 21 (0x15) gives AlignHCenter | AlignVCenter | TextWordWrap, and mode 2
        // gives AlignRight | AlignTop.
        int flags = (mode & 1) ? Qt::AlignHCenter : (mode & 2) ? Qt::AlignRight : Qt::AlignLeft;
        flags |= (mode & 4) ? Qt::AlignVCenter : (mode & 8) ? Qt::AlignBottom : Qt::AlignTop;
        if (mode & 0x10) flags |= Qt::TextWordWrap;
        return flags;
    }
    // Without textmode, the vertical alignment defaults to centre and the horizontal one to
    // DefaultAlign, which a subclass can override.
    int flags = m_align.value_or(DefaultAlign()) | m_valign.value_or(Qt::AlignVCenter);
    if (m_multiLines) flags |= Qt::TextWordWrap;
    return flags;
}

void SWindow::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter painter(this);
    // The alpha is applied as painter opacity, e.g. 128 gives about 0.5 for everything OnPaint
    // draws.
    if (m_alpha < 255) painter.setOpacity(m_alpha / 255.0);
    OnPaint(painter);
}

void SWindow::DrawBackground(QPainter& painter) {
    const QRect whole = rect();
    const QRect client = whole.marginsRemoved(m_margin);
    // The margin ring serves as the border: it is drawn only when a margin exists, and the nc skin
    // takes precedence over the border colour.
    if (!m_margin.isNull()) {
        if (m_ncSkin) {
            painter.save();
            painter.setClipRegion(QRegion(whole).subtracted(QRegion(client)));
            // The nc skin is drawn over the whole rect but clipped to the ring. It only tells
            // hover (1) from normal (0).
            m_ncSkin->Draw(painter, whole, m_hover ? 1 : 0);
            painter.restore();
        } else if (m_colorBorder) {
            painter.fillPath(
                [&] {
                    QPainterPath path;
                    path.addRect(whole);
                    // A QPainterPath uses the odd-even fill rule by default, so the two rectangles
                    // fill only the ring between them.
                    path.addRect(client);
                    return path;
                }(),
                *m_colorBorder);
        }
    }
    // The skin gets the full state index from GetState. Without skin or background colour, nothing
    // is painted inside the margin.
    if (m_skin)
        m_skin->Draw(painter, client, GetState());
    else if (m_colorBkgnd)
        painter.fillRect(client, *m_colorBkgnd);
}

void SWindow::DrawText(QPainter& painter, const QRect& rect, const QString& text) {
    if (text.isEmpty()) return;
    const int state = GetState();
    painter.setFont(GetFont(state));
    painter.setPen(GetTextColor(state));
    const int flags = TextFlags();
    // Eliding applies only to single-line text; wrapped text is drawn as it is.
    if (m_dotted && !(flags & Qt::TextWordWrap)) {
        const QString elided =
            QFontMetrics(painter.font()).elidedText(text, Qt::ElideRight, rect.width());
        painter.drawText(rect, flags, elided);
        return;
    }
    painter.drawText(rect, flags, text);
}

void SWindow::OnPaint(QPainter& painter) {
    DrawBackground(painter);
    // Text is drawn inside margin and padding, with font and colour chosen by the current state.
    DrawText(painter, ContentRect(), m_text);
}

void SWindow::enterEvent(QEnterEvent*) {
    // Hover drives state 1 in GetState and the nc skin.
    m_hover = true;
    update();
}

void SWindow::leaveEvent(QEvent*) {
    m_hover = false;
    update();
}

void SWindow::mousePressEvent(QMouseEvent* event) {
    // Qt gives the press to the innermost control under the pointer (or, when
    // that one is disabled, to its nearest enabled ancestor); the enclosing
    // controls still hear of it.
    if (event->button() == Qt::LeftButton) {
        // Each ancestor's OnPressInside is asked in turn, from this control outward, until one
        // returns true.
        for (QWidget* w = this; w; w = w->parentWidget()) {
            auto* control = qobject_cast<SWindow*>(w);
            if (control && control->OnPressInside()) break;
        }
    }
    if (event->button() != Qt::LeftButton || !m_clickable || !isEnabled()) {
        // An ignored press goes on to the parent widget in Qt, so non-clickable or disabled
        // controls let their container take it.
        event->ignore();
        return;
    }
    // Under the "tab" focus policy ClickFocus is absent, so a click leaves focus where it was.
    if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
    m_pushed = true;
    update();
}

void SWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pushed) {
        event->ignore();
        return;
    }
    m_pushed = false;
    update();
    // The click fires only when the release is inside the control, so dragging out before release
    // cancels it.
    if (rect().contains(event->position().toPoint())) OnClick();
}

void SWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
    // An ignored press goes on to the parent, whose own handler walks.
    if (!event->isAccepted() || event->button() != Qt::LeftButton) return;
    // Starting with this control, the first control outward that has "dblclick" set fires the
    // DoubleClick event.
    for (QWidget* w = this; w; w = w->parentWidget()) {
        auto* control = qobject_cast<SWindow*>(w);
        if (control && control->OnDoubleClickInside()) return;
    }
}

bool SWindow::OnDoubleClickInside() {
    // Returning false lets the walk in mouseDoubleClickEvent try the next ancestor.
    if (!m_dblClick) return false;
    FireEvent(sevt::DoubleClick);
    return true;
}

// By default a click goes through FireCommand.
void SWindow::OnClick() { FireCommand(); }
