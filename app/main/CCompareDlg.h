#pragma once
// The compare window: one list entry's source and the result a run would
// write for it, side by side at the same zoom and place, with both file
// sizes and the similarity score. A drag in either pane pans both; the zoom
// buttons fit the picture or show it at 100 % or 200 %; holding Space, or
// the flip button, makes each pane show the other picture. Escape and the
// close button close it. The pictures and the score come from its own
// worker (CCompareWorker); until then the panes say they are busy.
//
// Window thread only. A modeless window of its own: Open may be called again
// for another entry while it shows; closing it stops its worker, and the
// object may then be destroyed (or opened anew only by a new object).

#include <memory>
#include <optional>

#include "app/controls/SCompareView.h"
#include "model/ImgItem.h"
#include "model/ImgSettings.h"
#include "ui/SHostWnd.h"

class CCompareWorker;

class CCompareDlg : public SHostWnd {
    Q_OBJECT
public:
    CCompareDlg();
    ~CCompareDlg() override;

    // Creates the window on first use (centred on `owner`), shows it for
    // `entry` and starts the worker with `settings`. False when the layout
    // cannot be loaded or the window was closed already.
    bool Open(SHostWnd* owner, const ImgItem& entry, const ImgSettings& settings);
    // Closes the window and stops the worker.
    void Close();

    // What the worker delivers; also for showing prepared pictures (the
    // gallery). Null pictures show the failure note.
    void ShowPictures(IBitmapPtr source, IBitmapPtr result, uint64_t sourceBytes,
                      uint64_t resultBytes);
    void ShowScore(std::optional<double> score);
    void SetZoom(SCompareView::Zoom zoom);
    // Flipped: the left pane shows the result, the right one the source.
    void SetFlipped(bool flipped);
    bool IsFlipped() const { return m_flipped; }

    SCompareView* LeftView() const { return m_left; }
    SCompareView* RightView() const { return m_right; }
    const IBitmapPtr& Source() const { return m_source; }
    const IBitmapPtr& Result() const { return m_result; }

protected:
    std::intptr_t ProcessWindowMessage(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam,
                                       bool& handled) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Attach();
    void ShowPanes();
    void Follow(SCompareView* moved, QPointF centre);

    std::unique_ptr<CCompareWorker> m_worker;
    SCompareView* m_left = nullptr;
    SCompareView* m_right = nullptr;
    SWindow* m_leftTitle = nullptr;
    SWindow* m_rightTitle = nullptr;
    SWindow* m_leftSize = nullptr;
    SWindow* m_rightSize = nullptr;
    SWindow* m_busy = nullptr;
    SWindow* m_failed = nullptr;
    SWindow* m_score = nullptr;
    SWindow* m_name = nullptr;
    SWindow* m_flip = nullptr;
    // The two pane titles as the layout words them (source, result).
    QString m_sourceTitle;
    QString m_resultTitle;
    QString m_scoreWaiting;  // the score's text until the worker gives it
    QString m_sourceBytes;
    QString m_resultBytes;
    IBitmapPtr m_source;
    IBitmapPtr m_result;
    bool m_flipped = false;
    bool m_flipButtonOn = false;  // the flip button's state; Space flips on top of it
    bool m_spaceHeld = false;
};
