/*
 * Builds per-class attribute tables and answers lookups by walking the base chain from the most
 * derived class, so a derived entry shadows a base entry of the same name.
 */
#include "ui/SWindowClass.h"

#include "ui/SSkinPool.h"

SWindowClass::SWindowClass(QString tag, const SWindowClass* base, std::function<SWindow*()> create,
                           std::initializer_list<SAttrEntry> attrs)
    : m_tag(std::move(tag)), m_base(base), m_create(std::move(create)) {
    // QHash::insert replaces, so when one list repeats a name, the later entry wins.
    for (const auto& entry : attrs) m_attrs.insert(QString::fromLatin1(entry.name), entry);
}

const SAttrEntry* SWindowClass::Find(const QString& lowerName) const {
    for (const SWindowClass* c = this; c; c = c->m_base) {
        auto it = c->m_attrs.find(lowerName);
        if (it != c->m_attrs.end()) return &it.value();
    }
    return nullptr;
}

bool SWindowClass::IsA(const QString& tag) const {
    // Tags compare case-insensitively at every level up to the root class.
    for (const SWindowClass* c = this; c; c = c->m_base)
        if (c->m_tag.compare(tag, Qt::CaseInsensitive) == 0) return true;
    return false;
}

ISkinObjPtr SLookUpSkin(const QString& name) { return SSkinPool::GetSkin(name); }

SAttrSetter SAttrIgnored() {
    return [](SWindow&, const QString&, bool) { return true; };
}
