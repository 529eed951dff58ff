/*
 * Holds the process-wide UI definitions as a singleton. LoadFromXml walks the sections of a UIDEF
 * root, following src references, and fills the default font and text colour, the string and
 * colour tables, style classes, objattr defaults and the global skin pool. String and colour names
 * are lowercased on both store and lookup; style and objattr names are used as written. A layout
 * may push its own style table onto a static stack that Style searches first, so every push needs
 * a matching pop. Clear empties everything, including the skin pool.
 */
#include "ui/SUIDef.h"

#include <QDebug>
#include <QFontDatabase>

#include "ui/SAttrParse.h"
#include "ui/SFallbackLook.h"
#include "ui/SResProvider.h"
#include "ui/SSkinPool.h"

SUIDef& SUIDef::Instance() {
    static SUIDef def;
    return def;
}

SUIDef::SUIDef() {
    m_defaultFont = QFont(MapFontFace(QStringLiteral("微软雅黑")));
    // The default font is the mapped Windows face at 16 pixels, which Clear restores as well.
    m_defaultFont.setPixelSize(16);
}

QString SUIDef::MapFontFace(const QString& face) {
    static const QStringList windowsFaces = {"微软雅黑", "microsoft yahei", "宋体", "simsun",
                                             "黑体",     "simhei"};
    // The face is matched after trimming and lowercasing, so " Microsoft YaHei " counts as listed.
    // Any unlisted face is returned untouched, without touching the cache or the font database.
    const QString key = face.trimmed().toLower();
    if (!windowsFaces.contains(key)) return face;
    // Looking fonts up is slow and every row of a list asks again: remember.
    static QHash<QString, QString> mapped;
    // The cache is filled once per key, so a font installed later in the process does not change
    // an earlier answer.
    if (auto it = mapped.find(key); it != mapped.end()) return *it;
    QString result = face;
    // An installed face is kept as it is. Otherwise the first installed fallback in list order is
    // used, and if none is installed the face is returned unchanged.
    if (!QFontDatabase::hasFamily(face)) {
        for (const char* fallback :
             {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans SC", "Droid Sans Fallback"}) {
            if (QFontDatabase::hasFamily(QString::fromUtf8(fallback))) {
                result = QString::fromUtf8(fallback);
                break;
            }
        }
    }
    mapped.insert(key, result);
    return result;
}

void SUIDef::Clear() {
    m_strings.clear();
    m_colors.clear();
    m_styles.clear();
    m_objAttrs.clear();
    m_defaultFont = QFont(MapFontFace(QStringLiteral("微软雅黑")));
    m_defaultFont.setPixelSize(16);
    m_defaultTextColor = sfallback::kDefaultText;
    SSkinPool::Global().Clear();
}

bool SUIDef::Load(const QString& name) {
    // An unknown name yields bytes that fail to parse, so the function returns false. Once the
    // document parses, the result is always true because LoadFromXml does not fail.
    const QByteArray bytes = SResProvider::Instance().Load(name);
    QString error;
    SXmlNodePtr root = SXmlNode::Parse(bytes, &error);
    if (!root) {
        qWarning() << "UI definitions not loaded:" << name << error;
        return false;
    }
    return LoadFromXml(*root);
}

// An element with src="..." stands for the root of that resource.
SXmlNodePtr SUIDef::Resolve(const SXmlNode& node) {
    const QString src = node.Attr("src");
    // Without src the section is used as it stands (a copy). With src it is replaced by the parsed
    // resource; null means the caller skips the section.
    if (src.isEmpty()) return std::make_shared<SXmlNode>(node);
    SXmlNodePtr loaded = SXmlNode::Parse(SResProvider::Instance().Load(src));
    if (!loaded) qWarning() << "UI definitions: resource not found:" << src;
    return loaded;
}

void SUIDef::LoadTable(const SXmlNode& node, bool colors) {
    // For each child, the key is its name attribute or else its tag, and the value is its value
    // attribute or else its trimmed text. For example <ok>OK</ok> stores "ok" → "OK". A later
    // duplicate replaces an earlier one.
    for (const auto& entry : node.children) {
        QString name = entry->tag;
        if (entry->HasAttr("name")) name = entry->Attr("name");
        QString value = entry->HasAttr("value") ? entry->Attr("value") : entry->text.trimmed();
        if (colors) {
            // Colours that do not parse are dropped silently.
            if (auto c = sattr::ParseColor(value)) m_colors.insert(name.toLower(), *c);
        } else {
            m_strings.insert(name.toLower(), value);
        }
    }
    // <string name="x" value="y"/> written as one element.
    if (node.HasAttr("name") && node.HasAttr("value")) {
        if (colors) {
            if (auto c = sattr::ParseColor(node.Attr("value")))
                m_colors.insert(node.Attr("name").toLower(), *c);
        } else {
            m_strings.insert(node.Attr("name").toLower(), node.Attr("value"));
        }
    }
}

bool SUIDef::LoadFromXml(const SXmlNode& root) {
    for (const auto& section : root.children) {
        const QString tag = section->tag.toLower();
        SXmlNodePtr node = Resolve(*section);
        if (!node) continue;
        if (tag == "font") {
            // Missing attributes keep the current family and use 16 px; a size of zero or less
            // also falls back to 16.
            QFont font(MapFontFace(node->Attr("face", m_defaultFont.family())));
            const int size = sattr::ParseInt(node->Attr("size", "16"), 16);
            font.setPixelSize(size > 0 ? size : 16);
            m_defaultFont = font;
            // Both keys are tried in order, so a valid "color" overrides a valid "colorText".
            for (const char* key : {"colorText", "color"})
                if (auto c = sattr::ParseColor(node->Attr(key))) m_defaultTextColor = *c;
        } else if (tag == "string") {
            LoadTable(*node, false);
        } else if (tag == "color") {
            LoadTable(*node, true);
        } else if (tag == "skin") {
            SSkinPool::Global().LoadFromXml(*node);
        } else if (tag == "style") {
            for (const auto& cls : node->children) AddStyle(cls);
        } else if (tag == "objattr") {
            // These are keyed by the child's tag as written, and SWindow::InitFromXml looks them
            // up by class tag. A later element with the same tag replaces an earlier one.
            for (const auto& defaults : node->children) m_objAttrs.insert(defaults->tag, defaults);
        }
    }
    // Unknown section tags and unresolvable src references are skipped, never reported as failure.
    return true;
}

QString SUIDef::String(const QString& name) const {
    // Unknown names give a null QString rather than an error.
    return m_strings.value(name.toLower(), QString());
}

std::optional<QColor> SUIDef::Color(const QString& name) const {
    auto it = m_colors.find(name.toLower());
    if (it == m_colors.end()) return std::nullopt;
    return *it;
}

namespace {
std::vector<const QHash<QString, SXmlNodePtr>*>& LocalStyles() {
    // The stack holds raw pointers, so each table must outlive its time on the stack.
    static std::vector<const QHash<QString, SXmlNodePtr>*> stack;
    return stack;
}
}  // namespace

void SUIDef::PushLocalStyles(const QHash<QString, SXmlNodePtr>* styles) {
    LocalStyles().push_back(styles);
}
void SUIDef::PopLocalStyles() {
    // A pop on an empty stack is ignored.
    if (!LocalStyles().empty()) LocalStyles().pop_back();
}

SXmlNodePtr SUIDef::Style(const QString& name) const {
    // The most recently pushed table is searched first, then the global classes; the match is
    // case-sensitive.
    for (auto it = LocalStyles().rbegin(); it != LocalStyles().rend(); ++it) {
        auto found = (*it)->find(name);
        if (found != (*it)->end()) return *found;
    }
    return m_styles.value(name);
}

void SUIDef::AddStyle(const SXmlNodePtr& node) {
    const QString name = node->Attr("name");
    // A nameless style element is dropped, and a repeated name replaces the earlier node.
    if (!name.isEmpty()) m_styles.insert(name, node);
}

SXmlNodePtr SUIDef::ObjAttr(const QString& tag) const { return m_objAttrs.value(tag); }
