#pragma once
// The two layouts of a container: the anchor layout ("pos"/"size" grammar,
// resolved iteratively because fields may refer to later siblings) and the
// linear layouts (vbox/hbox with weights, gravity, interval and extends).
// Both compute child rectangles relative to the parent's content box.
// Window thread only.

#include <QRect>
#include <QSize>
#include <vector>

class SWindow;

class SLayoutEngine {
public:
    // Rectangles for parent.LayoutChildren(), in content-box coordinates, for
    // a content box of width x height.
    static std::vector<QRect> Arrange(const SWindow& parent, int width, int height);
    // The extent the children need when the parent wraps its content
    // (content box only: no padding or margin).
    static QSize MeasureChildren(const SWindow& parent, int availWidth, int availHeight);

private:
    static std::vector<QRect> ArrangeAnchor(const std::vector<SWindow*>& kids, int width,
                                            int height);
    static std::vector<QRect> ArrangeLinear(const SWindow& parent,
                                            const std::vector<SWindow*>& kids, int width,
                                            int height);
};
