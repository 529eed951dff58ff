/*
 * Drives the compare window. Open builds the window once from its layout and binds its named
 * children in Attach; each later Open resets what it shows and starts the worker. The worker's
 * posted messages arrive in ProcessWindowMessage and feed ShowPictures and ShowScore. ShowPanes is
 * the one place that puts pictures, titles and sizes into the panes, so a flip, a new delivery and
 * a new Open all go through it. The flip shown is the button's state exclusive-or a held Space.
 */
#include "app/main/CCompareDlg.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <utility>

#include "app/main/CCompareWorker.h"
#include "model/Naming.h"
#include "platform/CAppPath.h"

namespace {

// The code's only words in this window: the score, and the score that could
// not be computed.
QString ScoreText(std::optional<double> score) {
    // A missing score shows as a dash; a score is printed with three decimals, so 0.98765 reads
    // SSIM 0.988.
    if (!score) return QCoreApplication::translate("window", "SSIM —");
    return QCoreApplication::translate("window", "SSIM %1").arg(*score, 0, 'f', 3);
}

QString SizeText(uint64_t bytes) {
    return QString::fromStdWString(FormatSize(static_cast<int64_t>(bytes)));
}

}  // namespace

CCompareDlg::CCompareDlg() : SHostWnd(QStringLiteral("LAYOUT:XML_COMPARE")) {
    auto& map = EventMap();
    map.OnCommand("btn_close", [this] { Close(); });
    map.OnCommand("btn_zoomFit", [this] { SetZoom(SCompareView::Zoom::Fit); });
    map.OnCommand("btn_zoom100", [this] { SetZoom(SCompareView::Zoom::Actual); });
    map.OnCommand("btn_zoom200", [this] { SetZoom(SCompareView::Zoom::Double); });
    // The button only toggles its own state, and the panes show the opposite of it while Space is
    // held, so a click during a held Space still changes which way they show.
    map.OnCommand("btn_flip", [this] {
        m_flipButtonOn = !m_flipButtonOn;
        SetFlipped(m_flipButtonOn != m_spaceHeld);
    });
}

CCompareDlg::~CCompareDlg() {
    // The worker first: nothing is posted once it is stopped.
    m_worker.reset();
    if (IsWindow()) DestroyWindow();
}

bool CCompareDlg::Open(SHostWnd* owner, const ImgItem& entry, const ImgSettings& settings) {
    // m_left marks that the layout was created and attached; later calls reuse the window and only
    // reset what it shows.
    if (!m_left) {
        if (!Create(owner)) return false;
        Attach();
        if (!m_left || !m_right) return false;
        m_worker = std::make_unique<CCompareWorker>(GetMessageTarget(), CAppPath::GetTempDir());
        CenterWindow(owner);
    }
    if (!IsWindow()) return false;
    // The last entry's pictures and result size are dropped and the score goes back to the
    // layout's waiting text, so nothing of the previous entry shows while the worker runs.
    m_source.reset();
    m_result.reset();
    m_sourceBytes = SizeText(entry.fileSize);
    m_resultBytes.clear();
    m_name->SetWindowText(QString::fromStdWString(entry.fileName));
    m_score->SetWindowText(m_scoreWaiting);
    m_busy->SetVisible(true);
    m_failed->SetVisible(false);
    ShowPanes();
    ShowWindow(swm::SwShowNormal);
    raise();
    activateWindow();
    // Start tells a job still running for the previous entry to give up, so only this entry's
    // pictures and score are taken.
    m_worker->Start(entry, settings);
    return true;
}

void CCompareDlg::Attach() {
    m_left = FindChildByName2<SCompareView>(QStringLiteral("view_left"));
    m_right = FindChildByName2<SCompareView>(QStringLiteral("view_right"));
    m_leftTitle = FindChildByName(QStringLiteral("txt_leftTitle"));
    m_rightTitle = FindChildByName(QStringLiteral("txt_rightTitle"));
    m_leftSize = FindChildByName(QStringLiteral("txt_leftSize"));
    m_rightSize = FindChildByName(QStringLiteral("txt_rightSize"));
    m_busy = FindChildByName(QStringLiteral("txt_compareBusy"));
    m_failed = FindChildByName(QStringLiteral("txt_compareFailed"));
    m_score = FindChildByName(QStringLiteral("txt_ssim"));
    m_name = FindChildByName(QStringLiteral("txt_compareName"));
    m_flip = FindChildByName(QStringLiteral("btn_flip"));
    // Any missing child resets both views to null, which makes Open fail and every method that
    // checks m_left do nothing.
    if (!m_left || !m_right || !m_leftTitle || !m_rightTitle || !m_leftSize || !m_rightSize ||
        !m_busy || !m_failed || !m_score || !m_name || !m_flip) {
        m_left = m_right = nullptr;
        return;
    }
    // Read once, before any flip swaps the title texts, so the layout's wording is kept for both
    // titles.
    m_sourceTitle = m_leftTitle->GetWindowText();
    m_resultTitle = m_rightTitle->GetWindowText();
    m_scoreWaiting = m_score->GetWindowText();
    // Each pane follows the other's drags.
    m_left->onPanned = [this](QPointF centre) { Follow(m_left, centre); };
    m_right->onPanned = [this](QPointF centre) { Follow(m_right, centre); };
    SetZoom(SCompareView::Zoom::Actual);
}

void CCompareDlg::Close() {
    if (m_worker) m_worker->Stop();
    m_source.reset();
    m_result.reset();
    if (m_left) m_left->SetPicture(nullptr);
    if (m_right) m_right->SetPicture(nullptr);
    if (IsWindow()) DestroyWindow();
}

void CCompareDlg::ShowPictures(IBitmapPtr source, IBitmapPtr result, uint64_t sourceBytes,
                               uint64_t resultBytes) {
    if (!m_left) return;
    m_source = std::move(source);
    m_result = std::move(result);
    m_sourceBytes = SizeText(sourceBytes);
    m_resultBytes = m_result ? SizeText(resultBytes) : QString();
    m_busy->SetVisible(false);
    // Either picture missing shows the failure note; without a result, the score text turns to the
    // dash at once rather than staying on the waiting text.
    m_failed->SetVisible(!m_source || !m_result);
    if (!m_result) m_score->SetWindowText(ScoreText(std::nullopt));
    ShowPanes();
}

void CCompareDlg::ShowScore(std::optional<double> score) {
    if (m_score) m_score->SetWindowText(ScoreText(score));
}

void CCompareDlg::SetZoom(SCompareView::Zoom zoom) {
    if (!m_left) return;
    // The right pane takes the left one's place after the zoom.
    m_left->SetZoom(zoom);
    m_right->SetZoom(zoom);
    m_right->SetCentre(m_left->Centre());
    // The three zoom buttons act as a group: only the one for `zoom` ends up checked, and a button
    // missing from the layout is skipped.
    const std::pair<const char*, SCompareView::Zoom> buttons[] = {
        {"btn_zoomFit", SCompareView::Zoom::Fit},
        {"btn_zoom100", SCompareView::Zoom::Actual},
        {"btn_zoom200", SCompareView::Zoom::Double}};
    for (const auto& [name, shows] : buttons)
        if (SWindow* button = FindChildByName(QString::fromLatin1(name)))
            button->SetCheck(shows == zoom);
}

void CCompareDlg::SetFlipped(bool flipped) {
    m_flipped = flipped;
    // The button shows m_flipButtonOn, not `flipped`, so holding Space flips the panes without
    // changing the button.
    if (m_flip) m_flip->SetCheck(m_flipButtonOn);
    ShowPanes();
}

void CCompareDlg::ShowPanes() {
    if (!m_left) return;
    const bool flipped = m_flipped;
    // Flipping swaps every pair (pictures, titles and sizes), so a title always names the picture
    // below it.
    m_left->SetPicture(flipped ? m_result : m_source);
    m_right->SetPicture(flipped ? m_source : m_result);
    m_right->SetCentre(m_left->Centre());
    m_leftTitle->SetWindowText(flipped ? m_resultTitle : m_sourceTitle);
    m_rightTitle->SetWindowText(flipped ? m_sourceTitle : m_resultTitle);
    m_leftSize->SetWindowText(flipped ? m_resultBytes : m_sourceBytes);
    m_rightSize->SetWindowText(flipped ? m_sourceBytes : m_resultBytes);
    // Titles are wrap-content: their new width needs a new layout.
    m_leftTitle->RequestRelayout();
    m_rightTitle->RequestRelayout();
}

void CCompareDlg::Follow(SCompareView* moved, QPointF centre) {
    SCompareView* other = moved == m_left ? m_right : m_left;
    other->SetCentre(centre);
}

std::intptr_t CCompareDlg::ProcessWindowMessage(unsigned msg, std::uintptr_t wParam,
                                                std::intptr_t lParam, bool& handled) {
    // Set before the switch so the handled cases report handled; any other message goes to
    // SHostWnd, which gets the flag to answer for itself.
    handled = true;
    switch (msg) {
        case swm::Close:
            Close();
            return 0;
        case comparemsg::PicturesReady:
            // A post finds nothing when the slot was already taken or holds nothing for the
            // current job, and is then ignored; the failure note's tooltip carries the error text.
            if (auto pictures = m_worker ? m_worker->TakePictures() : std::nullopt) {
                ShowPictures(pictures->source, pictures->result, pictures->sourceBytes,
                             pictures->resultBytes);
                if (!pictures->error.empty())
                    m_failed->SetToolTipText(QString::fromStdWString(pictures->error));
            }
            return 0;
        case comparemsg::ScoreReady:
            // A score taken as an empty inner optional shows as the dash.
            if (auto score = m_worker ? m_worker->TakeScore() : std::nullopt) ShowScore(*score);
            return 0;
        default:
            return SHostWnd::ProcessWindowMessage(msg, wParam, lParam, handled);
    }
}

void CCompareDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        // A held key repeats its press and release; only the first press counts.
        if (!event->isAutoRepeat() && !m_spaceHeld) {
            m_spaceHeld = true;
            // With the button off, pressing Space sets flipped to true; with it on, to false.
            SetFlipped(!m_flipButtonOn);
        }
        return;
    }
    SHostWnd::keyPressEvent(event);
}

void CCompareDlg::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space) {
        SHostWnd::keyReleaseEvent(event);
        return;
    }
    // Repeats and a release without a recorded press are ignored; the real release returns the
    // panes to the button's state.
    if (event->isAutoRepeat() || !m_spaceHeld) return;
    m_spaceHeld = false;
    SetFlipped(m_flipButtonOn);
}
