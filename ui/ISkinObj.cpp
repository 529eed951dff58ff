/*
 * Base skin behavior: class matching that ignores case, and XML attributes applied one by one,
 * where only "name" is handled here.
 */
#include "ui/ISkinObj.h"

#include "ui/SXmlNode.h"

bool ISkinObj::IsClass(const QString& name) const {
    return ClassName().compare(name, Qt::CaseInsensitive) == 0;
}

bool ISkinObj::SetAttribute(const QString& name, const QString& value) {
    if (name == "name") m_name = value;
    return true;
}

void ISkinObj::InitFromXml(const SXmlNode& node) {
    // Keys are lower-cased first; a value that SetAttribute rejects is ignored.
    for (const auto& [key, value] : node.attrs) SetAttribute(key.toLower(), value);
}
