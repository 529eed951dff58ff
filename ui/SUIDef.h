#pragma once
// The shared UI definitions: default font and text colour, the string and
// colour tables, style classes, per-tag default attributes (objattr) and the
// global skins. Loaded from a "UIDEF" document (see ui/README.md for the
// accepted forms). Window thread only.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QString>
#include <optional>

#include "ui/SXmlNode.h"

class SUIDef {
public:
    static SUIDef& Instance();

    // Loads a UIDEF document by resource name or path; false when it cannot
    // be read or parsed.
    bool Load(const QString& name);
    bool LoadFromXml(const SXmlNode& root);
    void Clear();

    QFont DefaultFont() const { return m_defaultFont; }
    QColor DefaultTextColor() const { return m_defaultTextColor; }
    void SetDefaultFont(const QFont& font) { m_defaultFont = font; }

    // Null QString when the name is unknown.
    QString String(const QString& name) const;
    std::optional<QColor> Color(const QString& name) const;
    void SetString(const QString& name, const QString& value) {
        m_strings.insert(name.toLower(), value);
    }
    void SetColor(const QString& name, const QColor& value) {
        m_colors.insert(name.toLower(), value);
    }

    // A style class; null when absent.
    SXmlNodePtr Style(const QString& name) const;
    void AddStyle(const SXmlNodePtr& node);
    // A layout's own <style> block, searched before the global classes while
    // that layout loads.
    static void PushLocalStyles(const QHash<QString, SXmlNodePtr>* styles);
    static void PopLocalStyles();
    // Default attributes for a tag; null when none.
    SXmlNodePtr ObjAttr(const QString& tag) const;

    // Maps Windows font faces that are not installed ("微软雅黑", "Microsoft
    // YaHei", "宋体") onto an installed CJK font; other faces unchanged.
    static QString MapFontFace(const QString& face);

private:
    SUIDef();
    void LoadTable(const SXmlNode& node, bool colors);
    SXmlNodePtr Resolve(const SXmlNode& node);

    QFont m_defaultFont;
    QColor m_defaultTextColor{0x44, 0x44, 0x44};
    QHash<QString, QString> m_strings;
    QHash<QString, QColor> m_colors;
    QHash<QString, SXmlNodePtr> m_styles;
    QHash<QString, SXmlNodePtr> m_objAttrs;
};
