#include "engine/ImageSimilarity.h"

#include <Magick++.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "base/Text.h"
#include "engine/SafeImageReader.h"

namespace {

constexpr int kWindow = 11;
constexpr double kSigma = 1.5;
// The stabilising constants (K * L)^2 for 8-bit values (L = 255).
constexpr double kC1 = (0.01 * 255) * (0.01 * 255);
constexpr double kC2 = (0.03 * 255) * (0.03 * 255);
// The shorter side the pictures are averaged down to, about.
constexpr int kScaleSide = 256;

std::array<double, kWindow> GaussianTaps() {
    std::array<double, kWindow> taps{};
    double sum = 0;
    for (int i = 0; i < kWindow; ++i) {
        const double d = i - kWindow / 2;
        taps[i] = std::exp(-(d * d) / (2 * kSigma * kSigma));
        sum += taps[i];
    }
    for (double& tap : taps) tap /= sum;
    return taps;
}

// Each f x f block averaged into one value (a remainder narrower than f is
// left out).
LumaPlane Downsample(const LumaPlane& plane, int f) {
    if (f <= 1) return plane;
    LumaPlane out;
    out.width = plane.width / f;
    out.height = plane.height / f;
    out.values.assign(static_cast<size_t>(out.width) * out.height, 0.0f);
    const float scale = 1.0f / static_cast<float>(f * f);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            float sum = 0;
            for (int dy = 0; dy < f; ++dy) {
                const float* row =
                    &plane.values[static_cast<size_t>(y * f + dy) * plane.width + x * f];
                for (int dx = 0; dx < f; ++dx) sum += row[dx];
            }
            out.values[static_cast<size_t>(y) * out.width + x] = sum * scale;
        }
    }
    return out;
}

double Combine(double muX, double muY, double varX, double varY, double covXY) {
    return ((2 * muX * muY + kC1) * (2 * covXY + kC2)) /
           ((muX * muX + muY * muY + kC1) * (varX + varY + kC2));
}

// The whole picture as one window (for pictures smaller than the window).
double GlobalSsim(const LumaPlane& a, const LumaPlane& b) {
    const size_t n = a.values.size();
    double sumX = 0, sumY = 0;
    for (size_t i = 0; i < n; ++i) {
        sumX += a.values[i];
        sumY += b.values[i];
    }
    const double muX = sumX / n, muY = sumY / n;
    double varX = 0, varY = 0, cov = 0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = a.values[i] - muX, dy = b.values[i] - muY;
        varX += dx * dx;
        varY += dy * dy;
        cov += dx * dy;
    }
    return Combine(muX, muY, varX / n, varY / n, cov / n);
}

double WindowedSsim(const LumaPlane& a, const LumaPlane& b) {
    static const std::array<double, kWindow> taps = GaussianTaps();
    const int w = a.width, h = a.height;
    const int outW = w - kWindow + 1, outH = h - kWindow + 1;
    // The five weighted moments, filtered along rows first (outW x h), then
    // along columns while the windows are scored.
    enum { X, Y, XX, YY, XY, kMoments };
    std::array<std::vector<double>, kMoments> rows;
    for (auto& plane : rows) plane.assign(static_cast<size_t>(outW) * h, 0.0);
    for (int y = 0; y < h; ++y) {
        const float* ax = &a.values[static_cast<size_t>(y) * w];
        const float* by = &b.values[static_cast<size_t>(y) * w];
        for (int x = 0; x < outW; ++x) {
            double m[kMoments] = {};
            for (int k = 0; k < kWindow; ++k) {
                const double t = taps[k], p = ax[x + k], q = by[x + k];
                m[X] += t * p;
                m[Y] += t * q;
                m[XX] += t * p * p;
                m[YY] += t * q * q;
                m[XY] += t * p * q;
            }
            const size_t at = static_cast<size_t>(y) * outW + x;
            for (int i = 0; i < kMoments; ++i) rows[i][at] = m[i];
        }
    }
    double total = 0;
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            double m[kMoments] = {};
            for (int k = 0; k < kWindow; ++k) {
                const size_t at = static_cast<size_t>(y + k) * outW + x;
                for (int i = 0; i < kMoments; ++i) m[i] += taps[k] * rows[i][at];
            }
            total +=
                Combine(m[X], m[Y], m[XX] - m[X] * m[X], m[YY] - m[Y] * m[Y], m[XY] - m[X] * m[Y]);
        }
    }
    return total / (static_cast<double>(outW) * outH);
}

// The whole-number factor the pictures are averaged down by.
int ScaleFactor(int width, int height) {
    return std::max(1, static_cast<int>(std::lround(std::min(width, height) / double(kScaleSide))));
}

double ScoreAtScale(const LumaPlane& x, const LumaPlane& y) {
    if (x.width < kWindow || x.height < kWindow) return GlobalSsim(x, y);
    return WindowedSsim(x, y);
}

float Luma(const uint8_t* p) {
    const float alpha = p[3] / 255.0f;
    const float luma = 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    return luma * alpha + 255.0f * (1.0f - alpha);
}

// The picture's brightness, already averaged down by its scale factor, band
// by band: bandAt(y, rows) gives rows y .. y + rows - 1 as 8-bit RGBA. A file
// is read a band at a time, so that a large photo never needs a full-size
// copy of its pixels besides the library's own; a picture in memory hands
// out its own rows. Both give the same plane, to the last bit.
template <class BandAt>
LumaPlane ScaledLuma(int fullWidth, int fullHeight, BandAt bandAt) {
    const int f = ScaleFactor(fullWidth, fullHeight);
    LumaPlane plane;
    plane.width = fullWidth / f;
    plane.height = fullHeight / f;
    plane.values.assign(static_cast<size_t>(plane.width) * plane.height, 0.0f);
    const float scale = 1.0f / static_cast<float>(f * f);
    for (int by = 0; by < plane.height; ++by) {
        const uint8_t* band = bandAt(by * f, f);
        float* out = &plane.values[static_cast<size_t>(by) * plane.width];
        for (int dy = 0; dy < f; ++dy) {
            const uint8_t* row = band + static_cast<size_t>(dy) * fullWidth * 4;
            for (int x = 0; x < plane.width * f; ++x) out[x / f] += Luma(row + x * 4);
        }
        for (int x = 0; x < plane.width; ++x) out[x] *= scale;
    }
    return plane;
}

LumaPlane ReadScaledLuma(const FilePath& path, int& fullWidth, int& fullHeight) {
    Magick::Image image;
    ReadImageFile(path, image);
    // CMYK and other spaces give their pixels as RGB only once converted.
    if (image.colorSpace() != Magick::sRGBColorspace &&
        image.colorSpace() != Magick::GRAYColorspace)
        image.colorSpace(Magick::sRGBColorspace);
    fullWidth = static_cast<int>(image.columns());
    fullHeight = static_cast<int>(image.rows());
    const int f = ScaleFactor(fullWidth, fullHeight);
    std::vector<uint8_t> band(static_cast<size_t>(fullWidth) * f * 4);
    return ScaledLuma(fullWidth, fullHeight, [&](int y, int rows) {
        image.write(0, static_cast<ssize_t>(y), static_cast<size_t>(fullWidth),
                    static_cast<size_t>(rows), "RGBA", Magick::CharPixel, band.data());
        return static_cast<const uint8_t*>(band.data());
    });
}

// The score of two planes at the scale they were averaged down to.
std::optional<double> ScoreScaled(const LumaPlane& a, const LumaPlane& b, std::wstring* error) {
    if (a.values.empty()) {
        if (error) *error = L"the picture is empty";
        return std::nullopt;
    }
    return ScoreAtScale(a, b);
}

}  // namespace

LumaPlane LumaFromRgba(const uint8_t* rgba, int width, int height) {
    LumaPlane plane;
    if (!rgba || width <= 0 || height <= 0) return plane;
    plane.width = width;
    plane.height = height;
    plane.values.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < plane.values.size(); ++i) plane.values[i] = Luma(rgba + i * 4);
    return plane;
}

std::optional<double> Ssim(const LumaPlane& a, const LumaPlane& b) {
    if (a.width <= 0 || a.height <= 0 || a.width != b.width || a.height != b.height ||
        a.values.size() != static_cast<size_t>(a.width) * a.height ||
        b.values.size() != a.values.size())
        return std::nullopt;
    const int f = ScaleFactor(a.width, a.height);
    return ScoreAtScale(Downsample(a, f), Downsample(b, f));
}

std::optional<double> FileSsim(const FilePath& source, const FilePath& result,
                               std::wstring* error) {
    try {
        int width = 0, height = 0, resultWidth = 0, resultHeight = 0;
        const LumaPlane a = ReadScaledLuma(source, width, height);
        const LumaPlane b = ReadScaledLuma(result, resultWidth, resultHeight);
        if (width != resultWidth || height != resultHeight) {
            if (error) *error = L"the pictures differ in size";
            return std::nullopt;
        }
        return ScoreScaled(a, b, error);
    } catch (const std::exception& e) {
        if (error) *error = Utf82Unicode(ReasonOf(e));
        return std::nullopt;
    }
}

std::optional<double> RgbaSsim(const uint8_t* source, const uint8_t* result, int width, int height,
                               std::wstring* error) {
    if (!source || !result || width <= 0 || height <= 0) {
        if (error) *error = L"the picture is empty";
        return std::nullopt;
    }
    const size_t stride = static_cast<size_t>(width) * 4;
    const LumaPlane a = ScaledLuma(
        width, height, [&](int y, int) { return source + static_cast<size_t>(y) * stride; });
    const LumaPlane b = ScaledLuma(
        width, height, [&](int y, int) { return result + static_cast<size_t>(y) * stride; });
    return ScoreScaled(a, b, error);
}
