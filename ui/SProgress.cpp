/*
 * Implements the "progress" control: its class record maps layout attributes directly onto the
 * protected members through member pointers, and OnPaint draws the background skin, a fill
 * proportional to the value and an optional percentage. Attribute values are stored unclamped;
 * SetValue and SetRange clamp, and OnPaint clamps again when it works out the fraction.
 */
#include "ui/SProgress.h"

#include <QPainter>

#include "ui/SAccessible.h"
#include "ui/SAttrParse.h"
#include "ui/SFallbackLook.h"
#include "ui/SSkinPool.h"

struct SProgressAttrs {
    // Each helper builds a setter bound to one member; Skin reports failure when the pool has no
    // skin of that name, while Int and Bool always accept.
    static SAttrSetter Int(int SProgress::*slot) {
        return [slot](SWindow& w, const QString& v, bool) {
            static_cast<SProgress&>(w).*slot = sattr::ParseInt(v);
            return true;
        };
    }
    static SAttrSetter Skin(ISkinObjPtr SProgress::*slot) {
        return [slot](SWindow& w, const QString& v, bool) {
            static_cast<SProgress&>(w).*slot = SSkinPool::GetSkin(v.trimmed());
            return (static_cast<SProgress&>(w).*slot) != nullptr;
        };
    }
    static SAttrSetter Bool(bool SProgress::*slot) {
        return [slot](SWindow& w, const QString& v, bool) {
            static_cast<SProgress&>(w).*slot = sattr::ParseBool(v);
            return true;
        };
    }
};

const SWindowClass& SProgress::Class() {
    using A = SProgressAttrs;
    static const SWindowClass cls(
        "progress", &SWindow::Class(), [] { return new SProgress; },
        {
            {"min", SAttrEffect::Repaint, A::Int(&SProgress::m_min)},
            {"max", SAttrEffect::Repaint, A::Int(&SProgress::m_max)},
            {"value", SAttrEffect::Repaint, A::Int(&SProgress::m_value)},
            {"bkgndskin", SAttrEffect::Repaint, A::Skin(&SProgress::m_bkgndSkin)},
            {"posskin", SAttrEffect::Repaint, A::Skin(&SProgress::m_posSkin)},
            {"vertical", SAttrEffect::Repaint, A::Bool(&SProgress::m_vertical)},
            {"showpercent", SAttrEffect::Repaint, A::Bool(&SProgress::m_showPercent)},
        });
    return cls;
}

SProgress::SProgress(QWidget* parent) : SWindow(parent) { SetClickable(false); }

void SProgress::SetValue(int value) {
    const int old = m_value;
    // The upper bound is max(min, max), so std::clamp never gets hi below lo even when attributes
    // left m_max under m_min.
    m_value = std::clamp(value, m_min, std::max(m_min, m_max));
    update();
    // The control repaints on every call but tells accessibility only on a real change.
    if (m_value != old) saccess::NotifyValueChanged(this);
}

void SProgress::SetRange(int min, int max) {
    m_min = min;
    m_max = std::max(min, max);
    // Re-applies the current value so it lands inside the new range.
    SetValue(m_value);
}

void SProgress::OnPaint(QPainter& painter) {
    DrawBackground(painter);
    const QRect r = ContentRect();
    if (m_bkgndSkin) m_bkgndSkin->Draw(painter, r, 0);
    // Min 0, max 200 and value 50 give 0.25; an empty range gives 0, so no fill is drawn.
    const double fraction =
        m_max > m_min ? double(std::clamp(m_value, m_min, m_max) - m_min) / (m_max - m_min) : 0.0;
    QRect filled = r;
    if (m_vertical)
        filled.setTop(r.bottom() - static_cast<int>(r.height() * fraction) + 1);
    else
        filled.setWidth(static_cast<int>(r.width() * fraction));
    if (m_posSkin && !filled.isEmpty())
        m_posSkin->Draw(painter, filled, 0);
    else if (!m_posSkin && !filled.isEmpty())
        painter.fillRect(filled, sfallback::kAccent);
    if (m_showPercent)
        DrawText(painter, r, QString::number(static_cast<int>(fraction * 100)) + "%");
}
