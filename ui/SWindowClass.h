#pragma once
// The table that describes a control class to the XML loader: its tag, its
// base class, how to create one, and its attributes. Each control class
// builds one of these in its static Class(); the loader and SetAttribute look
// attributes up here (own table first, then the base's), never in if/else
// chains. Registration happens on the window thread at start-up.

#include <QHash>
#include <QString>
#include <functional>
#include <initializer_list>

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
