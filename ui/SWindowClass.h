#pragma once
// The table that describes a control class to the XML loader: its tag, its
// base class, how to create one, and its attributes. Each control class
// builds one of these in its static Class(); the loader and SetAttribute look
// attributes up here (own table first, then the base's), never in if/else
// chains. Registration happens on the window thread at start-up.

#include <QHash>
#include <QString>
#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>

#include "ui/ISkinObj.h"
#include "ui/SAttrParse.h"

class SWindow;

// Sets one attribute; answers false when the value is rejected.
// loading is true while the layout is being built.
using SAttrSetter = std::function<bool(SWindow& wnd, const QString& value, bool loading)>;

// What a run-time change of the attribute needs afterwards.
enum class SAttrEffect { Repaint, Relayout };

struct SAttrEntry {
    const char* name;  // lower case
    SAttrEffect effect;
    SAttrSetter set;
};

class SWindowClass {
public:
    SWindowClass(QString tag, const SWindowClass* base, std::function<SWindow*()> create,
                 std::initializer_list<SAttrEntry> attrs);

    const QString& Tag() const { return m_tag; }
    const SWindowClass* Base() const { return m_base; }
    SWindow* Create() const { return m_create ? m_create() : nullptr; }
    // Finds the entry for a lower-case name in this class or its bases.
    const SAttrEntry* Find(const QString& lowerName) const;
    // True when this class is tag or derives from the class registered as tag.
    bool IsA(const QString& tag) const;

private:
    QString m_tag;
    const SWindowClass* m_base;
    std::function<SWindow*()> m_create;
    QHash<QString, SAttrEntry> m_attrs;
};

// Helper for tables: casts the window to the control's type.
template <class T, class F>
SAttrSetter SAttr(F f) {
    return [f](SWindow& wnd, const QString& value, bool loading) -> bool {
        return f(static_cast<T&>(wnd), value, loading);
    };
}

// One-line rows for the usual kinds of attribute: a member of the control set
// from the value.

// "1"/"true" and the like.
template <class T>
SAttrSetter SAttrBool(bool T::*member) {
    return SAttr<T>([member](T& wnd, const QString& value, bool) {
        wnd.*member = sattr::ParseBool(value);
        return true;
    });
}

// A whole number, `fallback` when unreadable, kept within [low, high].
template <class T>
SAttrSetter SAttrInt(int T::*member, int fallback = 0, int low = INT_MIN, int high = INT_MAX) {
    return SAttr<T>([=](T& wnd, const QString& value, bool) {
        wnd.*member = std::clamp(sattr::ParseInt(value, fallback), low, high);
        return true;
    });
}

// A skin by name from the skin pool.
enum class SSkinRule {
    MustExist,    // an unknown name clears the member and is rejected
    MayBeMissing  // an unknown name clears the member and is accepted
};
ISkinObjPtr SLookUpSkin(const QString& name);
template <class T>
SAttrSetter SAttrSkin(ISkinObjPtr T::*member, SSkinRule rule = SSkinRule::MustExist) {
    return SAttr<T>([=](T& wnd, const QString& value, bool) {
        wnd.*member = SLookUpSkin(value.trimmed());
        return rule == SSkinRule::MayBeMissing || wnd.*member != nullptr;
    });
}

// Accepted and without effect (attributes of layouts that this layer draws
// its own way).
SAttrSetter SAttrIgnored();
