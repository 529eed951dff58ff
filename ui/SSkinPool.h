#pragma once
// The named skins and the skin classes. The global pool holds the skins of the
// UI definitions; a layout's own <skin> block makes a local pool searched
// first while that layout loads. Window thread only.

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/ISkinObj.h"
#include "ui/SXmlNode.h"

class SSkinPool {
public:
    using Factory = std::function<ISkinObjPtr()>;

    // The global pool.
    static SSkinPool& Global();

    // Registers a skin class under its XML tag (built-ins are pre-registered).
    static void RegisterClass(const QString& tag, Factory factory);
    static ISkinObjPtr CreateByClass(const QString& tag);

    // Creates a skin from an element (tag = class, "name" = pool key) and adds it.
    ISkinObjPtr AddFromXml(const SXmlNode& node);
    // Loads every skin element under node (a <skin> block or a values:skin document).
    void LoadFromXml(const SXmlNode& node);
    void Add(const ISkinObjPtr& skin);
    void Clear() { m_skins.clear(); }

    // The named skin from this pool; null when absent.
    ISkinObjPtr Find(const QString& name) const;

    // The named skin: the local pools being loaded first, then the global one.
    static ISkinObjPtr GetSkin(const QString& name);
    // A layout pushes its local pool while it loads.
    static void PushLocal(const SSkinPool* pool);
    static void PopLocal();

private:
    std::map<QString, ISkinObjPtr> m_skins;
};

// The name used in the design documents.
using SSkinPoolMgr = SSkinPool;
