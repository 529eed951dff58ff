#pragma once
// The progress dialog of a run. Batch mode counts the images ("正在导出第 i /
// n 张图片"); single-export mode shows a time-based percentage that an
// animation worker advances every interval (2 s) from 1 to 99 while the dialog
// runs; the real end comes from the owner, which calls Close.
//
// The cancel and close buttons (and the window's own close) ask the stop
// confirmation the dialog was given; when it answers true the dialog ends
// with 2 (cancel) or 8 (close) and state() takes that value.
//
// Threads: the dialog lives on the window thread. The animation worker is
// detached; it shares only its flags with the dialog and hands every bar and
// text update to the window thread as a posted message, so it never touches a
// control and never waits for the window thread.

#include <chrono>
#include <functional>
#include <memory>

#include "ui/SHostDialog.h"

class SDlgProgress : public SHostDialog {
public:
    using StopConfirm = std::function<bool()>;

    explicit SDlgProgress(StopConfirm stopConfirm);
    ~SDlgProgress() override;

    // Before showing: 1 = the whole list, 0 = one exported image.
    void SetBatch(int batch) { m_batch = batch; }
    void SetTotal(int total) { m_total = total; }
    int batch() const { return m_batch; }
    int total() const { return m_total; }

    // Batch mode while running: position i of n, the bar at i / n.
    void SetPos(int i, int n);

    // The owner's end of the run: stops the animation, waits until its worker
    // has finished (at once: the worker's sleep is interruptible), then closes
    // the dialog. Also works when called before the dialog's loop runs.
    void Close();

    // 1 while running; 2 or 8 once the user stopped the run.
    int state() const;
    bool animating() const;
    bool animationDone() const;

    // The animation's step (2 s); tests shorten it.
    void SetAnimationInterval(std::chrono::milliseconds interval) { m_interval = interval; }

    // Posted by the animation worker: wParam is the new percentage.
    static constexpr unsigned kAnimationStep = swm::User + 201;

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;

private:
    struct Animation;
    void OnInitDialog();
    void OnUserStop(int code);
    void ShowPercent(int value);
    void StartAnimation();
    void StopAnimation();

    StopConfirm m_stopConfirm;
    int m_batch = 1;
    int m_total = 0;
    bool m_closeRequested = false;
    std::chrono::milliseconds m_interval{2000};
    std::shared_ptr<Animation> m_animation;
};
