/*
 * Computes the rectangles of a parent's layout children and the size they need. Anchor layouts go
 * to AnchorSolver, which fills in the four edges of every child by repeating a geometric pass
 * (edges from pos tokens, fixed and match sizes, offsets) and a measure pass (wrap sizes from
 * GetDesiredSize) until neither sets anything new. Linear layouts size one slot per child along
 * the main axis, share leftover space by weight and place each slot by gravity. MeasureChildren
 * reuses both paths to report the parent's wrap size.
 */
#include "ui/SLayoutEngine.h"

#include <QDebug>
#include <algorithm>
#include <climits>
#include <cmath>

#include "ui/SWindow.h"

namespace {

// Marks an edge not solved yet; every computed edge goes through Clamped, so no real value can
// equal it.
constexpr int kUnknown = INT_MIN;
using Kind = SPosItem::Kind;

// Every length and edge stays within what a widget can be, so no sum of them
// overflows into the "unknown" mark (which made the solver loop for ever).
constexpr long long kMaxEdge = 16777215;

// Keeps every edge within plus or minus kMaxEdge, so sums of two edges still fit in int.
int Clamped(long long value) { return static_cast<int>(std::clamp(value, -kMaxEdge, kMaxEdge)); }
int Clamped(double value) {
    // NaN, for example from a percent of a NaN value, becomes 0 instead of undefined conversion.
    if (std::isnan(value)) return 0;
    return static_cast<int>(
        std::clamp(value, -static_cast<double>(kMaxEdge), static_cast<double>(kMaxEdge)));
}

struct Box {
    // For axis a the near edge is e[a] and the far edge is e[a + 2].
    int e[4] = {kUnknown, kUnknown, kUnknown, kUnknown};  // x1 y1 x2 y2
    // Set once per axis when FinishAxis has applied that axis's offset; siblings do not read the
    // edges before then.
    bool offsetDone[2] = {false, false};
    bool Known(int i) const { return e[i] != kUnknown; }
};

// What decides the far edge of one axis.
enum class FarMode { Token, Fixed, Wrap, Match };

FarMode FarModeOf(const SLayoutParam& p, int axis, int* fixed) {
    // With four pos items, the far pos token wins unless the size attribute has a later sequence
    // number than pos on that axis; a Size-kind token means wrap when negative and a fixed length
    // otherwise.
    if (p.posCount == 4 && p.posSeq >= p.sizeSeq[axis]) {
        const SPosItem& item = p.pos[axis + 2];
        if (item.kind != Kind::Size) return FarMode::Token;
        if (item.value < 0) return FarMode::Wrap;
        *fixed = Clamped(item.value);
        return FarMode::Fixed;
    }
    switch (p.sizeMode[axis]) {
        case SSizeMode::Fixed:
            *fixed = Clamped(static_cast<long long>(p.size[axis]));
            return FarMode::Fixed;
        case SSizeMode::Match:
            return FarMode::Match;
        case SSizeMode::Wrap:
            break;
    }
    return FarMode::Wrap;
}

SPosItem NearItem(const SLayoutParam& p, int axis) {
    if (p.posCount >= 2) return p.pos[axis];
    // No pos: right after the previous sibling, top-aligned with it.
    SPosItem item;
    // The first child gets value 0 on both axes, because Evaluate returns the item's own value for
    // index 0.
    item.kind = axis == 0 ? Kind::PrevRight : Kind::PrevLeft;
    return item;
}

double OffsetOf(const SLayoutParam& p, int axis) { return axis == 0 ? p.offsetX : p.offsetY; }

class AnchorSolver {
public:
    // Keeps a reference to kids, so the vector must outlive the solver; there is one Box per
    // child.
    AnchorSolver(const std::vector<SWindow*>& kids, int width, int height)
        : m_kids(kids), m_boxes(kids.size()), m_size{width, height} {}

    // Ends because every step either fills an unknown edge or sets offsetDone, and neither is ever
    // undone; edges still unknown afterwards come from cyclic or unresolvable references.
    std::vector<QRect> Solve() {
        bool progress = true;
        while (progress) {
            progress = false;
            bool geometric = true;
            while (geometric) {
                geometric = false;
                for (size_t i = 0; i < m_kids.size(); ++i)
                    for (int axis = 0; axis < 2; ++axis) geometric |= StepAxis(i, axis);
                progress |= geometric;
            }
            bool measured = true;
            while (measured) {
                measured = false;
                for (size_t i = 0; i < m_kids.size(); ++i) measured |= Measure(i);
                progress |= measured;
            }
        }
        std::vector<QRect> rects;
        rects.reserve(m_kids.size());
        for (size_t i = 0; i < m_kids.size(); ++i) {
            Box& b = m_boxes[i];
            if (!b.Known(0) || !b.Known(1) || !b.Known(2) || !b.Known(3)) {
                qWarning() << "layout: unresolved position (cyclic references) for"
                           << m_kids[i]->GetName();
                // An unresolved child gets an empty rect at whatever near edges are known, or 0.
                rects.emplace_back(QRect(b.Known(0) ? b.e[0] : 0, b.Known(1) ? b.e[1] : 0, 0, 0));
                continue;
            }
            rects.emplace_back(QPoint(b.e[0], b.e[1]), QSize(b.e[2] - b.e[0], b.e[3] - b.e[1]));
        }
        return rects;
    }

private:
    // Edge value of sibling j, or kUnknown while it (or its offset) is pending.
    int SiblingEdge(size_t j, int edge) const {
        const Box& b = m_boxes[j];
        if (!b.Known(edge)) return kUnknown;
        const int axis = edge % 2;
        // A sibling with a non-zero offset reads as unknown until that offset has been applied, so
        // references see its shifted position.
        if (OffsetOf(m_kids[j]->LayoutParam(), axis) != 0 && !b.offsetDone[axis]) return kUnknown;
        return b.e[edge];
    }

    int Evaluate(size_t i, const SPosItem& item, int axis) const {
        // With a parent width of 300: FromEnd 20 gives 280, Center -10 gives 140, Percent 25 gives
        // 75 (floored).
        const long long extent = m_size[axis];
        const long long v = Clamped(item.value);
        switch (item.kind) {
            case Kind::Abs:
                return Clamped(v);
            case Kind::FromEnd:
                return Clamped(extent - v);
            case Kind::Center:
                return Clamped(extent / 2 + v);
            case Kind::Percent:
                return Clamped(std::floor(item.value * static_cast<double>(extent) / 100.0));
            case Kind::PrevRight:
            case Kind::PrevLeft: {
                // Previous-sibling tokens on the first child and next-sibling tokens on the last
                // child fall back to 0 + value and extent + value.
                if (i == 0) return Clamped(v);
                const int edge = SiblingEdge(i - 1, item.kind == Kind::PrevRight ? axis + 2 : axis);
                return edge == kUnknown ? kUnknown : Clamped(edge + v);
            }
            case Kind::NextLeft:
            case Kind::NextRight: {
                if (i + 1 >= m_kids.size()) return Clamped(extent + v);
                const int edge = SiblingEdge(i + 1, item.kind == Kind::NextRight ? axis + 2 : axis);
                return edge == kUnknown ? kUnknown : Clamped(edge + v);
            }
            case Kind::Sibling: {
                // sibEdge is used directly as an edge index 0..3; the first other child with a
                // matching ID is taken.
                const int edge = static_cast<int>(item.sibEdge);
                for (size_t j = 0; j < m_kids.size(); ++j) {
                    if (j == i || m_kids[j]->GetID() != item.sibId) continue;
                    const int value = SiblingEdge(j, edge);
                    return value == kUnknown ? kUnknown : Clamped(value + v);
                }
                // Unknown id: the parent box.
                return Clamped((edge >= 2 ? m_size[edge - 2] : 0) + v);
            }
            case Kind::Size:
                break;
        }
        // A Size-kind token never yields an edge, so as a near item it leaves that edge
        // unresolved.
        return kUnknown;
    }

    bool StepAxis(size_t i, int axis) {
        Box& b = m_boxes[i];
        const SLayoutParam& p = m_kids[i]->LayoutParam();
        bool progress = false;
        if (!b.Known(axis)) {
            // The near edge comes first in the same step so that a fixed far edge can be derived
            // right away.
            const int v = Evaluate(i, NearItem(p, axis), axis);
            if (v != kUnknown) {
                b.e[axis] = v;
                progress = true;
            }
        }
        if (!b.Known(axis + 2)) {
            int fixed = 0;
            switch (FarModeOf(p, axis, &fixed)) {
                case FarMode::Match:
                    // Match ends at the parent's extent whatever the near edge is: near 10 in a
                    // width of 300 gives 10..300.
                    b.e[axis + 2] = m_size[axis];
                    progress = true;
                    break;
                case FarMode::Fixed:
                    if (b.Known(axis)) {
                        b.e[axis + 2] = Clamped(static_cast<long long>(b.e[axis]) + fixed);
                        progress = true;
                    }
                    break;
                case FarMode::Token: {
                    const int v = Evaluate(i, p.pos[axis + 2], axis);
                    if (v != kUnknown) {
                        b.e[axis + 2] = v;
                        progress = true;
                    }
                    break;
                }
                case FarMode::Wrap:
                    break;  // measure pass
            }
        }
        progress |= FinishAxis(i, axis);
        return progress;
    }

    // Both edges known: collapse a negative extent and apply the offset once.
    bool FinishAxis(size_t i, int axis) {
        Box& b = m_boxes[i];
        if (b.offsetDone[axis] || !b.Known(axis) || !b.Known(axis + 2)) return false;
        // A far edge before the near edge collapses the child to zero extent at its near edge.
        if (b.e[axis + 2] < b.e[axis]) b.e[axis + 2] = b.e[axis];
        const double offset = OffsetOf(m_kids[i]->LayoutParam(), axis);
        if (offset != 0) {
            // The offset is a fraction of the child's own extent; -0.5 on an 80-wide child moves
            // both edges by -40. The double-to-int conversion truncates toward zero.
            const long long shift =
                Clamped(offset * (static_cast<double>(b.e[axis + 2]) - b.e[axis]));
            b.e[axis] = Clamped(b.e[axis] + shift);
            b.e[axis + 2] = Clamped(b.e[axis + 2] + shift);
        }
        b.offsetDone[axis] = true;
        // A zero offset still marks the axis done but does not count as progress, because no edge
        // changed.
        return offset != 0;
    }

    bool Measure(size_t i) {
        Box& b = m_boxes[i];
        // Runs only once both near edges are known and at least one far edge is missing, because
        // one GetDesiredSize call serves both axes.
        if (!b.Known(0) || !b.Known(1) || (b.Known(2) && b.Known(3))) return false;
        const SLayoutParam& p = m_kids[i]->LayoutParam();
        int fixed = 0;
        const bool wrapX = !b.Known(2) && FarModeOf(p, 0, &fixed) == FarMode::Wrap;
        const bool wrapY = !b.Known(3) && FarModeOf(p, 1, &fixed) == FarMode::Wrap;
        if (!wrapX && !wrapY) return false;
        // The child is measured against the parent's full size, not the space left after its near
        // edge.
        const QSize desired = m_kids[i]->GetDesiredSize(m_size[0], m_size[1]);
        if (wrapX) b.e[2] = Clamped(static_cast<long long>(b.e[0]) + desired.width());
        if (wrapY) b.e[3] = Clamped(static_cast<long long>(b.e[1]) + desired.height());
        FinishAxis(i, 0);
        FinishAxis(i, 1);
        return true;
    }

    const std::vector<SWindow*>& m_kids;
    std::vector<Box> m_boxes;
    int m_size[2];
};

// Treated as not depending on the parent's extent when MeasureChildren computes a wrap size.
bool ParentIndependent(Kind kind) {
    return kind == Kind::Abs || kind == Kind::PrevRight || kind == Kind::PrevLeft ||
           kind == Kind::Sibling || kind == Kind::Size;
}

int ExtendSum(const QMargins& m, int axis) {
    return axis == 0 ? m.left() + m.right() : m.top() + m.bottom();
}

}  // namespace

std::vector<QRect> SLayoutEngine::Arrange(const SWindow& parent, int width, int height) {
    const std::vector<SWindow*> kids = parent.LayoutChildren();
    // Every layout kind other than Anchor is arranged linearly.
    if (parent.ChildLayoutKind() == SLayoutKind::Anchor) return ArrangeAnchor(kids, width, height);
    return ArrangeLinear(parent, kids, width, height);
}

std::vector<QRect> SLayoutEngine::ArrangeAnchor(const std::vector<SWindow*>& kids, int width,
                                                int height) {
    return AnchorSolver(kids, width, height).Solve();
}

std::vector<QRect> SLayoutEngine::ArrangeLinear(const SWindow& parent,
                                                const std::vector<SWindow*>& kids, int width,
                                                int height) {
    // VBox stacks along y; any other non-anchor kind stacks along x.
    const int main = parent.ChildLayoutKind() == SLayoutKind::VBox ? 1 : 0;
    const int cross = 1 - main;
    const int avail[2] = {width, height};
    const int n = static_cast<int>(kids.size());
    const int interval = parent.ChildInterval();

    // Slot sizes include the child's extend margins: Match takes the whole available length, Fixed
    // adds extend to its size, and Wrap adds extend to the desired size, measured at most once per
    // child.
    std::vector<std::array<int, 2>> slotSize(n);
    double weightSum = 0;
    int used = 0;
    for (int i = 0; i < n; ++i) {
        const SLayoutParam& p = kids[i]->LayoutParam();
        QSize desired;
        bool measured = false;
        for (int axis = 0; axis < 2; ++axis) {
            const int ext = ExtendSum(p.extend, axis);
            switch (p.sizeMode[axis]) {
                case SSizeMode::Match:
                    slotSize[i][axis] = avail[axis];
                    break;
                case SSizeMode::Fixed:
                    slotSize[i][axis] = p.size[axis] + ext;
                    break;
                case SSizeMode::Wrap:
                    if (!measured) {
                        desired = kids[i]->GetDesiredSize(width, height);
                        measured = true;
                    }
                    slotSize[i][axis] = (axis == 0 ? desired.width() : desired.height()) + ext;
                    break;
            }
        }
        used += slotSize[i][main];
        weightSum += p.weight;
    }
    // Intervals go only between neighbours, so n children add n - 1 of them.
    if (n > 1) used += interval * (n - 1);

    if (used < avail[main] && weightSum > 0) {
        int remain = avail[main] - used;
        for (int i = 0; i < n; ++i) {
            const SLayoutParam& p = kids[i]->LayoutParam();
            if (p.weight <= 0) continue;
            // Each share is rounded against the weight still unassigned, so the shares add up to
            // exactly the remainder: 10 pixels over weights 1, 1, 1 give 3, 4 and 3.
            const int extra = static_cast<int>(std::lround(remain * p.weight / weightSum));
            remain -= extra;
            weightSum -= p.weight;
            slotSize[i][main] += extra;
            if (p.sizeMode[cross] == SSizeMode::Wrap) {
                // Re-measure the cross axis now that the main size is known.
                const int mainSize = slotSize[i][main] - ExtendSum(p.extend, main);
                const QSize d = main == 0 ? kids[i]->GetDesiredSize(mainSize, height)
                                          : kids[i]->GetDesiredSize(width, mainSize);
                slotSize[i][cross] =
                    (cross == 0 ? d.width() : d.height()) + ExtendSum(p.extend, cross);
            }
        }
    }

    std::vector<QRect> rects;
    rects.reserve(n);
    int cursor = 0;
    for (int i = 0; i < n; ++i) {
        const SLayoutParam& p = kids[i]->LayoutParam();
        // A negative layoutGravity means the parent's gravity; anything other than Center or End
        // starts at 0, and a slot larger than the space gets a negative position.
        const int gravity = p.layoutGravity >= 0 ? p.layoutGravity : parent.ChildGravity();
        int crossPos = 0;
        if (gravity == sgravity::Center)
            crossPos = (avail[cross] - slotSize[i][cross]) / 2;
        else if (gravity == sgravity::End)
            crossPos = avail[cross] - slotSize[i][cross];
        QRect slot = main == 0 ? QRect(cursor, crossPos, slotSize[i][0], slotSize[i][1])
                               : QRect(crossPos, cursor, slotSize[i][0], slotSize[i][1]);
        // The extend margins are taken back out of the slot; a margin larger than the slot leaves
        // a zero-sized rect.
        QRect rect = slot.marginsRemoved(p.extend);
        if (rect.width() < 0) rect.setWidth(0);
        if (rect.height() < 0) rect.setHeight(0);
        rects.push_back(rect);
        cursor += slotSize[i][main] + interval;
    }
    return rects;
}

QSize SLayoutEngine::MeasureChildren(const SWindow& parent, int availWidth, int availHeight) {
    const std::vector<SWindow*> kids = parent.LayoutChildren();
    if (kids.empty()) return {0, 0};
    if (parent.ChildLayoutKind() != SLayoutKind::Anchor) {
        const int main = parent.ChildLayoutKind() == SLayoutKind::VBox ? 1 : 0;
        int sum = 0, maxCross = 0;
        for (SWindow* kid : kids) {
            const SLayoutParam& p = kid->LayoutParam();
            QSize d(0, 0);
            // GetDesiredSize is called only when some axis wraps; a Match axis counts only its
            // extend.
            if (p.sizeMode[0] == SSizeMode::Wrap || p.sizeMode[1] == SSizeMode::Wrap)
                d = kid->GetDesiredSize(availWidth, availHeight);
            int ext[2];
            for (int axis = 0; axis < 2; ++axis) {
                int v = 0;
                if (p.sizeMode[axis] == SSizeMode::Fixed)
                    v = p.size[axis];
                else if (p.sizeMode[axis] == SSizeMode::Wrap)
                    v = axis == 0 ? d.width() : d.height();
                ext[axis] = v + ExtendSum(p.extend, axis);
            }
            sum += ext[main];
            maxCross = std::max(maxCross, ext[1 - main]);
        }
        // kids is not empty here, so n - 1 is never negative.
        sum += parent.ChildInterval() * (static_cast<int>(kids.size()) - 1);
        return main == 0 ? QSize(sum, maxCross) : QSize(maxCross, sum);
    }
    // For anchor children, a layout at the available size is computed first, and only children
    // whose position on an axis does not follow the parent's extent make that axis grow.
    const std::vector<QRect> rects = ArrangeAnchor(kids, availWidth, availHeight);
    int extent[2] = {0, 0};
    for (size_t i = 0; i < kids.size(); ++i) {
        const SLayoutParam& p = kids[i]->LayoutParam();
        for (int axis = 0; axis < 2; ++axis) {
            const SPosItem nearItem = NearItem(p, axis);
            const int nearEdge = axis == 0 ? rects[i].left() : rects[i].top();
            const int farEdge =
                axis == 0 ? rects[i].left() + rects[i].width() : rects[i].top() + rects[i].height();
            int fixed = 0;
            const FarMode mode = FarModeOf(p, axis, &fixed);
            const bool farIndependent =
                mode == FarMode::Fixed || mode == FarMode::Wrap ||
                (mode == FarMode::Token && ParentIndependent(p.pos[axis + 2].kind));
            if (ParentIndependent(nearItem.kind) && farIndependent) {
                extent[axis] = std::max(extent[axis], farEdge);
            } else if (ParentIndependent(nearItem.kind) && mode == FarMode::Token &&
                       p.pos[axis + 2].kind == Kind::FromEnd) {
                // A child ending N from the far edge keeps that gap.
                const QSize d = kids[i]->GetDesiredSize(availWidth, availHeight);
                // The far edge sits a fixed gap before the parent's end, so the child's desired
                // length plus that gap is added: near edge 10, desired width 50 and a gap of 20
                // need 80.
                extent[axis] =
                    std::max(extent[axis], nearEdge + (axis == 0 ? d.width() : d.height()) +
                                               static_cast<int>(p.pos[axis + 2].value));
            } else if (nearItem.kind == Kind::FromEnd && mode != FarMode::Token &&
                       mode != FarMode::Match) {
                // A child anchored a distance from the far end with its own length needs its
                // length plus that distance: 40 wide and 10 from the end needs 50.
                extent[axis] =
                    std::max(extent[axis], farEdge - nearEdge + static_cast<int>(nearItem.value));
            }
        }
    }
    return {extent[0], extent[1]};
}
