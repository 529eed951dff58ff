#include "ui/SXmlNode.h"

#include <QXmlStreamReader>

#include "ui/SLanguage.h"

QString SXmlNode::Attr(const QString& name, const QString& def) const {
    for (const auto& [key, value] : attrs)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return def;
}

bool SXmlNode::HasAttr(const QString& name) const {
    for (const auto& kv : attrs)
        if (kv.first.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

std::shared_ptr<SXmlNode> SXmlNode::Child(const QString& childTag) const {
    for (const auto& c : children)
        if (c->tag.compare(childTag, Qt::CaseInsensitive) == 0) return c;
    return nullptr;
}

// Deeper than any layout needs (the program's own go to about ten levels),
// and shallow enough that building windows from the tree and freeing it,
// both recursive, stay far from the end of the stack.
constexpr size_t kMaxDepth = 100;

std::shared_ptr<SXmlNode> SXmlNode::Parse(const QByteArray& bytes, QString* error) {
    QXmlStreamReader reader(bytes);
    std::vector<SXmlNode*> stack;
    std::shared_ptr<SXmlNode> root;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (stack.size() >= kMaxDepth) {
                if (error) *error = QString("elements nested deeper than %1 levels").arg(kMaxDepth);
                return nullptr;
            }
            auto node = std::make_shared<SXmlNode>();
            node->tag = reader.name().toString();
            // Every document the window layer reads (layouts, UI definitions,
            // menus, templates) comes through here: its texts are put in the
            // window's language once, for every control alike.
            const QString parentTag = stack.empty() ? QString() : stack.back()->tag;
            for (const auto& a : reader.attributes()) {
                const QString key = a.qualifiedName().toString();
                QString value = a.value().toString();
                if (slang::IsTextAttribute(key, parentTag)) value = slang::LayoutText(value);
                node->attrs.emplace_back(key, std::move(value));
            }
            SXmlNode* raw = node.get();
            if (stack.empty()) {
                if (root) break;  // a second root element: ignore the rest
                root = node;
            } else {
                stack.back()->children.push_back(std::move(node));
            }
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            // A string table's entry written as <name>text</name>.
            if (stack.size() >= 2 && !stack.back()->text.isEmpty() &&
                stack[stack.size() - 2]->tag.compare(QLatin1String("string"),
                                                     Qt::CaseInsensitive) == 0)
                stack.back()->text = slang::LayoutText(stack.back()->text);
            if (!stack.empty()) stack.pop_back();
        } else if (reader.isCharacters() && !reader.isWhitespace() && !stack.empty()) {
            stack.back()->text += reader.text().toString();
        }
    }
    if (reader.hasError()) {
        if (error) *error = reader.errorString();
        return nullptr;
    }
    return root;
}
