/*
 * Runs the progress dialog of a run. In batch mode the owner moves the bar through SetPos. A
 * single export instead starts a detached worker that posts percentages 1 to 99 as kAnimationStep
 * messages until it is stopped. The dialog and the worker share only the Animation block: stopping
 * sets a flag under its mutex and wakes the worker, and whoever must wait blocks until the worker
 * reports animationDone. A user's stop goes through the stop confirmation; the owner's end goes
 * through Close.
 */
#include "batch/ui/SDlgProgress.h"

#include <QCoreApplication>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ui/SProgress.h"

// What the dialog and its animation worker share. The worker holds it by
// shared pointer, so it stays valid whatever the dialog's lifetime.
struct SDlgProgress::Animation {
    // 1 while running; any other value (the stop code) ends the worker's loop and makes steps
    // still in the queue be ignored.
    std::atomic<int> state{1};
    std::atomic<bool> animating{true};
    // Set by the worker as its very last change; WaitDone waits on it.
    std::atomic<bool> animationDone{false};
    std::mutex mutex;
    std::condition_variable wake;  // an interruptible sleep, and the end of the worker

    // The flag changes under the mutex, so the worker cannot check its predicate, miss the change
    // and then sleep a whole interval.
    void Stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            animating = false;
        }
        wake.notify_all();
    }
    void SetState(int value) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            state = value;
        }
        wake.notify_all();
    }
    // Returns at once when no worker was started, because the constructor sets animationDone to
    // true.
    void WaitDone() {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [this] { return animationDone.load(); });
    }
};

SDlgProgress::SDlgProgress(StopConfirm stopConfirm)
    : SHostDialog(QStringLiteral("LAYOUT:XML_PROGRESS")),
      m_stopConfirm(std::move(stopConfirm)),
      m_animation(std::make_shared<Animation>()) {
    // No worker runs until a single export starts one: nothing to wait for.
    m_animation->animationDone = true;
    EventMap().OnCommand("btn_no", [this] { OnUserStop(swm::IdCancel); });
    EventMap().OnCommand("btn_close", [this] { OnUserStop(swm::IdClose); });
}

SDlgProgress::~SDlgProgress() { StopAnimation(); }

int SDlgProgress::state() const { return m_animation->state; }
bool SDlgProgress::animating() const { return m_animation->animating; }
bool SDlgProgress::animationDone() const { return m_animation->animationDone; }

std::intptr_t SDlgProgress::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                                 std::intptr_t lParam, bool& handled) {
    switch (msg) {
        case swm::InitDialog:
            OnInitDialog();
            break;
        case kAnimationStep:
            // A step posted just before the user stopped can still arrive; with state no longer 1
            // it is dropped, so the bar stays where the stop left it.
            if (m_animation->state == 1) ShowPercent(static_cast<int>(wParam));
            handled = true;
            return 0;
        case swm::Close:
            // The window's own close asks like the close button does.
            if (IsModalRunning()) {
                OnUserStop(swm::IdClose);
                handled = true;
                return 0;
            }
            // Outside a modal loop the base class handles the close.
            break;
        default:
            break;
    }
    return SHostDialog::ProcessWindowMessage(msg, wParam, lParam, handled);
}

void SDlgProgress::OnInitDialog() {
    // Close came before the loop ran, so the dialog ends as soon as it opens.
    if (m_closeRequested) {
        EndDialog(swm::IdCancel);
        return;
    }
    if (auto* bar = FindChildByName2<SProgress>(QStringLiteral("sliderbar_progress")))
        bar->SetValue(0);
    m_animation->SetState(1);
    SWindow* single = FindChildByName(QStringLiteral("win_single"));
    SWindow* batch = FindChildByName(QStringLiteral("win_batch"));
    SWindow* title = FindChildByName(QStringLiteral("txt_title"));
    if (m_batch) {
        if (single) single->SetVisible(false);
        if (batch) batch->SetVisible(true);
        if (title) title->SetWindowText(QCoreApplication::translate("window", "提示"));
        if (SWindow* all = FindChildByName(QStringLiteral("txt_all")))
            all->SetWindowText(QString::asprintf("%d", m_total));
    } else {
        if (single) single->SetVisible(true);
        if (batch) batch->SetVisible(false);
        if (title) title->SetWindowText(QCoreApplication::translate("window", "图片处理进度"));
        // Only single-export mode animates; batch mode waits for SetPos.
        StartAnimation();
    }
}

void SDlgProgress::SetPos(int i, int n) {
    // Ignored in single-export mode and after a stop.
    if (!m_batch || m_animation->state != 1) return;
    if (SWindow* pos = FindChildByName(QStringLiteral("txt_pos")))
        pos->SetWindowText(QString::asprintf("%d", i));
    if (SWindow* all = FindChildByName(QStringLiteral("txt_all")))
        all->SetWindowText(QString::asprintf("%d", n));
    if (auto* bar = FindChildByName2<SProgress>(QStringLiteral("sliderbar_progress")))
        bar->SetValue(n > 0 ? static_cast<int>(static_cast<long long>(i) * 100 / n) : 0);
}

void SDlgProgress::ShowPercent(int value) {
    if (auto* bar = FindChildByName2<SProgress>(QStringLiteral("sliderbar_progress")))
        bar->SetValue(value);
    if (SWindow* text = FindChildByName(QStringLiteral("txt_progress")))
        text->SetWindowText(QString::asprintf("%d", value));
}

void SDlgProgress::OnUserStop(int code) {
    // A false answer keeps the run going and the dialog open. With no confirmation given, the stop
    // happens at once.
    if (m_stopConfirm && !m_stopConfirm()) return;
    m_animation->SetState(code);  // ends the animation too
    EndDialog(code);
}

void SDlgProgress::Close() {
    // Stops the worker and waits for it first, so no worker is still posting to a dialog that is
    // closing.
    StopAnimation();
    if (!IsModalRunning()) {
        m_closeRequested = true;
        return;
    }
    EndDialog(swm::IdCancel);  // what the close message does to a dialog
}

void SDlgProgress::StartAnimation() {
    // The worker gets its own shared pointer, the message target and a copy of the interval, never
    // this, so it never reads the dialog itself.
    std::shared_ptr<Animation> animation = m_animation;
    animation->animating = true;
    // Cleared before the thread starts, so a StopAnimation right after this waits for this worker.
    animation->animationDone = false;
    const std::shared_ptr<IMessageTarget> target = GetMessageTarget();
    const std::chrono::milliseconds interval = m_interval;
    std::thread([animation, target, interval] {
        // The first step is posted at once and each wait lasts one interval unless Stop or
        // SetState cuts it short. With the 2 s default, 99 is posted about 196 s after the start.
        for (int v = 1; v <= 99 && animation->animating && animation->state == 1; ++v) {
            SHostWnd::PostMessageTo(target, kAnimationStep, static_cast<std::uintptr_t>(v));
            std::unique_lock<std::mutex> lock(animation->mutex);
            animation->wake.wait_for(
                lock, interval, [&] { return !animation->animating || animation->state != 1; });
        }
        {
            // Set under the mutex and then notified, so WaitDone, which checks under the same
            // mutex, cannot miss it.
            std::lock_guard<std::mutex> lock(animation->mutex);
            animation->animating = false;
            animation->animationDone = true;
        }
        animation->wake.notify_all();
    }).detach();
}

void SDlgProgress::StopAnimation() {
    m_animation->Stop();
    m_animation->WaitDone();
}
