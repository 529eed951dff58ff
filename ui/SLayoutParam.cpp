/*
 * Turns the text of the "pos", "size", "width"/"height" and gravity attributes into SLayoutParam
 * data. ParseField sorts each comma-separated pos field into an SPosItem kind by its first
 * character or its "sib." prefix. ParseSizeValue maps keywords and numbers to a size mode and
 * pixel count. The public Parse methods parse everything into locals first and write the fields
 * only when the whole value is valid. They also record the caller's sequence number so a later pos
 * or size can win over an earlier one.
 */
#include "ui/SLayoutParam.h"

#include <QStringList>
#include <algorithm>
#include <optional>

#include "ui/SAttrParse.h"

namespace {

// Empty text counts as 0, so a bare "|" centres with no offset. Otherwise ParseLength decides, and
// its nullopt makes the whole field malformed.
std::optional<double> NumberOrZero(const QString& text) {
    if (text.trimmed().isEmpty()) return 0.0;
    return sattr::ParseLength(text);
}

// index is the field's place in the pos list (0-3). It only matters for "@", which is a size and
// so is allowed in fields 2 and 3 only.
std::optional<SPosItem> ParseField(const QString& raw, int index) {
    const QString text = raw.trimmed();
    if (text.isEmpty()) return std::nullopt;
    SPosItem item;
    if (text.startsWith("sib.", Qt::CaseInsensitive)) {
        // sib.left@ID:N
        const int at = text.indexOf('@');
        const int colon = text.indexOf(':', at);
        if (at < 0) return std::nullopt;
        // The edge is the text between "sib." (4 characters) and '@', compared case-insensitively.
        // For "sib.Right@12:5": edge Right, id 12, value 5. Without ":N" the value is 0.
        const QString edge = text.mid(4, at - 4).toLower();
        if (edge == "left")
            item.sibEdge = SPosItem::Edge::Left;
        else if (edge == "top")
            item.sibEdge = SPosItem::Edge::Top;
        else if (edge == "right")
            item.sibEdge = SPosItem::Edge::Right;
        else if (edge == "bottom")
            item.sibEdge = SPosItem::Edge::Bottom;
        else
            return std::nullopt;
        bool ok = false;
        // The id runs from after '@' to the colon, or to the end when there is no colon. Text that
        // is not an integer rejects the field.
        item.sibId = text.mid(at + 1, colon < 0 ? -1 : colon - at - 1).trimmed().toInt(&ok);
        if (!ok) return std::nullopt;
        auto n = colon < 0 ? std::optional<double>(0.0) : NumberOrZero(text.mid(colon + 1));
        if (!n) return std::nullopt;
        item.kind = SPosItem::Kind::Sibling;
        item.value = *n;
        return item;
    }
    const QChar c = text.front();
    const QString rest = text.mid(1);
    auto prefixed = [&](SPosItem::Kind kind) -> std::optional<SPosItem> {
        auto n = NumberOrZero(rest);
        if (!n) return std::nullopt;
        item.kind = kind;
        item.value = *n;
        return item;
    };
    // The first character picks the kind, and the rest is the number. A field with none of these
    // prefixes is read whole as an absolute length.
    switch (c.unicode()) {
        case '|':
            return prefixed(SPosItem::Kind::Center);
        case '[':
            return prefixed(SPosItem::Kind::PrevRight);
        case '{':
            return prefixed(SPosItem::Kind::PrevLeft);
        case ']':
            return prefixed(SPosItem::Kind::NextLeft);
        case '}':
            return prefixed(SPosItem::Kind::NextRight);
        case '%': {
            auto n = NumberOrZero(rest);
            if (!n) return std::nullopt;
            // A negative percent counts from the far end and is clamped first. "%-30" gives 70 and
            // "%150" gives 100.
            const bool negative = rest.trimmed().startsWith('-');
            double p = std::clamp(std::abs(*n), 0.0, 100.0);
            item.kind = SPosItem::Kind::Percent;
            item.value = negative ? 100.0 - p : p;
            return item;
        }
        case '@': {
            if (index < 2) return std::nullopt;
            auto n = NumberOrZero(rest);
            if (!n) return std::nullopt;
            item.kind = SPosItem::Kind::Size;
            item.value = *n;
            return item;
        }
        // The sign is taken as the marker, so "-10" is FromEnd with value 10. A negative number
        // never becomes Abs.
        case '-': {
            auto n = NumberOrZero(rest);
            if (!n) return std::nullopt;
            item.kind = SPosItem::Kind::FromEnd;
            item.value = *n;
            return item;
        }
        default: {
            auto n = sattr::ParseLength(text);
            if (!n) return std::nullopt;
            item.kind = SPosItem::Kind::Abs;
            item.value = *n;
            return item;
        }
    }
}

// Keywords are case-insensitive. Numerically, -1 and any other negative mean wrap, -2 means match,
// and a non-negative value is a fixed size capped at 16777215.
std::optional<std::pair<SSizeMode, int>> ParseSizeValue(const QString& raw) {
    const QString text = raw.trimmed();
    if (text.compare("wrapContent", Qt::CaseInsensitive) == 0)
        return std::make_pair(SSizeMode::Wrap, 0);
    if (text.compare("matchParent", Qt::CaseInsensitive) == 0 ||
        text.compare("full", Qt::CaseInsensitive) == 0)
        return std::make_pair(SSizeMode::Match, 0);
    auto n = sattr::ParseLength(text);
    if (!n) return std::nullopt;
    if (*n == -1) return std::make_pair(SSizeMode::Wrap, 0);
    if (*n == -2) return std::make_pair(SSizeMode::Match, 0);
    if (*n < 0) return std::make_pair(SSizeMode::Wrap, 0);
    // No wider than a widget can be (a huge number would not fit an int).
    return std::make_pair(SSizeMode::Fixed, static_cast<int>(std::min(*n, 16777215.0)));
}

}  // namespace

// Only 2 or 4 fields are accepted. Unused entries of a 2-field pos stay default Abs 0. A failing
// field returns before pos, posCount or posSeq change.
bool SLayoutParam::ParsePos(const QString& value, int seq) {
    const QStringList fields = value.split(',');
    if (fields.size() != 2 && fields.size() != 4) return false;
    std::array<SPosItem, 4> parsed{};
    for (int i = 0; i < fields.size(); ++i) {
        auto item = ParseField(fields[i], i);
        if (!item) return false;
        parsed[i] = *item;
    }
    pos = parsed;
    posCount = static_cast<int>(fields.size());
    posSeq = seq;
    return true;
}

// axis indexes the two-element arrays directly, so it must be 0 or 1.
bool SLayoutParam::ParseSizeAxis(int axis, const QString& value, int seq) {
    auto parsed = ParseSizeValue(value);
    if (!parsed) return false;
    sizeMode[axis] = parsed->first;
    size[axis] = parsed->second;
    sizeSeq[axis] = seq;
    return true;
}

// Both halves must parse before either axis changes. Both axes get the same sequence number.
bool SLayoutParam::ParseSize(const QString& value, int seq) {
    const QStringList parts = value.split(',');
    if (parts.size() != 2) return false;
    auto w = ParseSizeValue(parts[0]);
    auto h = ParseSizeValue(parts[1]);
    if (!w || !h) return false;
    sizeMode = {w->first, h->first};
    size = {w->second, h->second};
    sizeSeq = {seq, seq};
    return true;
}

namespace sgravity {
// Anything unrecognised, including "left", "top" and empty text, gives Start.
int Parse(const QString& value) {
    const QString v = value.trimmed().toLower();
    if (v == "center") return Center;
    if (v == "right" || v == "bottom") return End;
    return Start;
}
}  // namespace sgravity
