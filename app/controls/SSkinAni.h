#pragma once
// "skinani": an animated skin, a list of frames with their delays (hundredths
// of a second). The base loads nothing; "gif" (SSkinGif) fills it from a GIF.
// Window thread only.

#include <vector>

#include "ui/IBitmap.h"
#include "ui/ISkinObj.h"

class SSkinAni : public ISkinObj {
public:
    struct Frame {
        IBitmapPtr bitmap;
        int delay = 0;  // hundredths of a second
    };

    static QString SkinClassName() { return QStringLiteral("skinani"); }
    QString ClassName() const override { return SkinClassName(); }
    bool IsClass(const QString& name) const override;

    // Frame 0's size; 0 × 0 without frames.
    QSize GetSkinSize() const override;
    // The frame count.
    int GetStates() const override { return static_cast<int>(m_frames.size()); }
    // With more than one frame, an index below the count becomes current.
    void SelectActiveFrame(int index);
    int GetActiveFrame() const { return m_current; }
    // -1 when there are fewer than two frames or index is out of range;
    // index -1 means the current frame.
    int GetFrameDelay(int index = -1) const;
    // Draws the current frame stretched into rect; a state other than -1
    // selects that frame first. Nothing without frames.
    void Draw(QPainter& painter, const QRect& rect, int state, int alpha = 255) override;

    // Decoders: answer the number of frames loaded (the base loads none).
    virtual int LoadFromFile(const std::wstring& path);
    virtual int LoadFromMemory(const QByteArray& bytes);

protected:
    void SetFrames(std::vector<Frame> frames);

private:
    std::vector<Frame> m_frames;
    int m_current = 0;
};
