/*
 * Keeps named skins in pools and builds skins from XML tags through a registry of class factories.
 * AddFromXml creates a skin from the element tag, lets it read its attributes and stores it by
 * name. GetSkin looks up a name in the stack of local pools, newest first, and then in the global
 * pool. PushLocal and PopLocal must be paired around loading a layout that has its own skins. The
 * registry and the local stack are process-wide statics.
 */
#include "ui/SSkinPool.h"

#include <QDebug>

#include "ui/SSkinColorRect.h"
#include "ui/SSkinImgFrame.h"
#include "ui/SSkinImgList.h"
#include "ui/SSkinScrollbar.h"

namespace {
// Built on first use. Keys are lower case so tag lookups ignore case. The four colour-rectangle
// tags share one class and differ only in the name passed in.
std::map<QString, SSkinPool::Factory>& Classes() {
    static std::map<QString, SSkinPool::Factory> classes = {
        {"imglist", [] { return std::make_shared<SSkinImgList>(); }},
        {"imgframe", [] { return std::make_shared<SSkinImgFrame>(); }},
        {"scrollbar", [] { return std::make_shared<SSkinScrollbar>(); }},
        {"colorrect", [] { return std::make_shared<SSkinColorRect>("colorrect"); }},
        {"button", [] { return std::make_shared<SSkinColorRect>("button"); }},
        {"shape", [] { return std::make_shared<SSkinColorRect>("shape"); }},
        {"gradation", [] { return std::make_shared<SSkinColorRect>("gradation"); }},
    };
    return classes;
}

// Holds pointers the pool does not own; a pushed pool must outlive its matching PopLocal.
std::vector<const SSkinPool*>& LocalPools() {
    static std::vector<const SSkinPool*> pools;
    return pools;
}
}  // namespace

SSkinPool& SSkinPool::Global() {
    static SSkinPool pool;
    return pool;
}

void SSkinPool::RegisterClass(const QString& tag, Factory factory) {
    // Registering an existing tag, including a built-in one, replaces its factory.
    Classes()[tag.toLower()] = std::move(factory);
}

ISkinObjPtr SSkinPool::CreateByClass(const QString& tag) {
    auto it = Classes().find(tag.toLower());
    if (it == Classes().end()) return nullptr;
    return it->second();
}

ISkinObjPtr SSkinPool::AddFromXml(const SXmlNode& node) {
    ISkinObjPtr skin = CreateByClass(node.tag);
    if (!skin) {
        qWarning() << "skin: unknown class" << node.tag << node.Attr("name");
        return nullptr;
    }
    skin->InitFromXml(node);
    // A skin without a name cannot be looked up, so it is dropped and null is returned.
    if (skin->GetName().isEmpty()) return nullptr;
    Add(skin);
    return skin;
}

void SSkinPool::LoadFromXml(const SXmlNode& node) {
    // Failures on single children are skipped, so one bad element does not stop the rest.
    for (const auto& child : node.children) AddFromXml(*child);
}

// A later skin with the same name replaces the earlier one.
void SSkinPool::Add(const ISkinObjPtr& skin) { m_skins[skin->GetName()] = skin; }

ISkinObjPtr SSkinPool::Find(const QString& name) const {
    auto it = m_skins.find(name);
    return it == m_skins.end() ? nullptr : it->second;
}

ISkinObjPtr SSkinPool::GetSkin(const QString& name) {
    // Searches in reverse, so the most recently pushed layout's skins hide same-named ones in
    // outer layouts and in the global pool.
    for (auto it = LocalPools().rbegin(); it != LocalPools().rend(); ++it)
        if (ISkinObjPtr skin = (*it)->Find(name)) return skin;
    return Global().Find(name);
}

void SSkinPool::PushLocal(const SSkinPool* pool) { LocalPools().push_back(pool); }

void SSkinPool::PopLocal() {
    // An unbalanced pop is ignored.
    if (!LocalPools().empty()) LocalPools().pop_back();
}
