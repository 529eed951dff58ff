#pragma once
// "gif": an animated skin decoded from a GIF. "src" is "TYPE:NAME" (a bare
// name means type "gif") read from the resource providers. Frames are the
// GIF's frames composed to full size; delays come from each frame's graphic
// control block (hundredths of a second). Window thread only.

#include "app/controls/SSkinAni.h"

class SSkinGif : public SSkinAni {
public:
    static QString SkinClassName() { return QStringLiteral("gif"); }
    QString ClassName() const override { return SkinClassName(); }
    bool IsClass(const QString& name) const override;
    bool SetAttribute(const QString& name, const QString& value) override;

    // Answer the frame count; 0 when the bytes are not a GIF.
    int LoadFromFile(const std::wstring& path) override;
    int LoadFromMemory(const QByteArray& bytes) override;

    // The per-frame delays written in a GIF stream, in order; empty when the
    // stream is malformed.
    static std::vector<int> ReadGifDelays(const QByteArray& bytes);
};
