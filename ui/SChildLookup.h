#pragma once
// The ways of finding a control below a control or a host window, written
// once: the owner supplies FindChildByName(QString) and FindChildByID(int);
// this adds the wide-text form and the typed lookups, which answer null when
// the control is absent or of another type. Window thread only.

#include <QString>
#include <string>

class SWindow;

template <class Owner>
class SChildLookup {
public:
    SWindow* FindChildByName(const std::wstring& name) const {
        return Self().FindChildByName(QString::fromStdWString(name));
    }
    template <class T>
    T* FindChildByName2(const QString& name) const {
        return dynamic_cast<T*>(Self().FindChildByName(name));
    }
    template <class T>
    T* FindChildByName2(const std::wstring& name) const {
        return FindChildByName2<T>(QString::fromStdWString(name));
    }
    template <class T>
    T* FindChildByID2(int id) const {
        return dynamic_cast<T*>(Self().FindChildByID(id));
    }

private:
    const Owner& Self() const { return static_cast<const Owner&>(*this); }
};
