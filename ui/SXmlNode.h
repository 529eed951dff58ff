#pragma once
// A parsed XML element: tag, attributes in document order, child elements.
// Layouts, UI definitions and list templates are kept as these trees; they are
// immutable once parsed and may be shared between windows (window thread only).

#include <QByteArray>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

class SXmlNode {
public:
    QString tag;
    std::vector<std::pair<QString, QString>> attrs;  // document order
    std::vector<std::shared_ptr<SXmlNode>> children;
    QString text;  // character data directly inside the element

    // Value of an attribute, compared case-insensitively; def when absent.
    QString Attr(const QString& name, const QString& def = QString()) const;
    bool HasAttr(const QString& name) const;
    // First child with that tag (case-insensitive); null when absent.
    std::shared_ptr<SXmlNode> Child(const QString& tag) const;

    // Parses a document and returns its root element; null (and a message in
    // *error) when the bytes are not well-formed XML or nest elements deeper
    // than 100 levels.
    static std::shared_ptr<SXmlNode> Parse(const QByteArray& bytes, QString* error = nullptr);
};

using SXmlNodePtr = std::shared_ptr<SXmlNode>;
