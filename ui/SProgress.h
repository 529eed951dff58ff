/*
 * Declares the progress bar control with its value range and look.
 */
#pragma once
// "progress": a bar from min to max (bkgndSkin, posSkin, vertical, showPercent).
#include "ui/SWindow.h"

class SProgress : public SWindow {
    Q_OBJECT
public:
    explicit SProgress(QWidget* parent = nullptr);
    static const SWindowClass& Class();
    const SWindowClass& GetClass() const override { return Class(); }

    void SetValue(int value);
    int GetValue() const { return m_value; }
    void SetRange(int min, int max);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }

protected:
    void OnPaint(QPainter& painter) override;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    bool m_vertical = false;
    bool m_showPercent = false;
    ISkinObjPtr m_bkgndSkin;
    ISkinObjPtr m_posSkin;
    // SProgressAttrs writes these members directly while a layout loads, without the clamping
    // SetValue and SetRange do.
    friend struct SProgressAttrs;
};
