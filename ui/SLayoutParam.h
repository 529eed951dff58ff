#pragma once
// How a control asks to be placed by its parent: the parsed "pos", "size",
// "offset", linear-layout weight/gravity/extends, float/display flags.
// Plain data, window thread only.

#include <QMargins>
#include <QString>
#include <array>

// One comma-separated field of "pos".
struct SPosItem {
    enum class Kind {
        Abs,        // N from the near edge
        FromEnd,    // -N: from the far edge
        Center,     // |N
        Percent,    // %P
        PrevRight,  // [N
        PrevLeft,   // {N
        NextLeft,   // ]N
        NextRight,  // }N
        Size,       // @N (fields 3-4 only); negative = wrap content
        Sibling,    // sib.edge@ID:N
    };
    enum class Edge { Left, Top, Right, Bottom };
    Kind kind = Kind::Abs;
    double value = 0;  // N, P; sign already applied
    int sibId = 0;
    Edge sibEdge = Edge::Left;
};

// One axis of "size"/"width"/"height".
enum class SSizeMode { Wrap, Fixed, Match };

struct SLayoutParam {
    // "pos": 0 (none), 2 or 4 fields.
    int posCount = 0;
    std::array<SPosItem, 4> pos{};
    std::array<SSizeMode, 2> sizeMode{SSizeMode::Wrap, SSizeMode::Wrap};
    std::array<int, 2> size{0, 0};
    // Which came later in document order (or at run time): a 4-field pos or a
    // size on that axis. Larger sequence numbers are later.
    int posSeq = 0;
    std::array<int, 2> sizeSeq{0, 0};
    double offsetX = 0, offsetY = 0;

    double weight = 0;
    int layoutGravity = -1;  // -1: the container's
    QMargins extend;
    bool isFloat = false;
    bool display = true;

    // Parses a "pos" value; false (and nothing changed) when it is malformed.
    bool ParsePos(const QString& value, int seq);
    // Parses "w,h", one axis (0 x, 1 y) of "width"/"height".
    bool ParseSize(const QString& value, int seq);
    bool ParseSizeAxis(int axis, const QString& value, int seq);
};

// Container gravity values (cross axis).
namespace sgravity {
constexpr int Start = 0;  // left / top
constexpr int Center = 1;
constexpr int End = 2;  // right / bottom
int Parse(const QString& value);
}  // namespace sgravity
