// The similarity score of a result against its source: identical pictures
// score 1, known degradations score within stated ranges and in the order
// of their harm, and pictures that cannot be compared get no score.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "engine/ImageSimilarity.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using namespace enginetest;

// A picture with structure at every scale: gradients, hard-edged blocks,
// fine stripes and a little noise (the same pixels on every machine).
LumaPlane Scene(int width, int height, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-6, 6);
    LumaPlane plane;
    plane.width = width;
    plane.height = height;
    plane.values.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double v = 40 + 120.0 * x / width + 40.0 * y / height;
            if ((x / 24 + y / 24) % 2 == 0) v += 50;
            if (x % 6 < 3 && y > height / 2) v -= 35;
            v += noise(rng);
            plane.values[static_cast<size_t>(y) * width + x] =
                static_cast<float>(std::clamp(v, 0.0, 255.0));
        }
    }
    return plane;
}

LumaPlane Map(const LumaPlane& plane, const std::function<float(float)>& f) {
    LumaPlane out = plane;
    for (float& v : out.values) v = f(v);
    return out;
}

// Each pixel the mean of the (2r+1) x (2r+1) square around it (clamped at the edges).
LumaPlane BoxBlur(const LumaPlane& plane, int r) {
    LumaPlane out = plane;
    for (int y = 0; y < plane.height; ++y) {
        for (int x = 0; x < plane.width; ++x) {
            double sum = 0;
            int n = 0;
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = std::clamp(x + dx, 0, plane.width - 1);
                    const int sy = std::clamp(y + dy, 0, plane.height - 1);
                    sum += plane.values[static_cast<size_t>(sy) * plane.width + sx];
                    ++n;
                }
            }
            out.values[static_cast<size_t>(y) * plane.width + x] = static_cast<float>(sum / n);
        }
    }
    return out;
}

LumaPlane AddNoise(const LumaPlane& plane, int amplitude, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    return Map(plane, [&](float v) { return std::clamp(v + noise(rng), 0.0f, 255.0f); });
}

// `levels` grey levels, evenly spaced.
LumaPlane Quantise(const LumaPlane& plane, int levels) {
    const float step = 255.0f / (levels - 1);
    return Map(plane, [step](float v) { return std::round(v / step) * step; });
}

}  // namespace

TEST(ImageSimilarity, IdenticalPicturesScoreOneAtEverySize) {
    // 6 x 5 is smaller than the window (one window); 1200 x 900 is averaged
    // down by 4 first.
    for (const auto& [w, h] : {std::pair{6, 5}, std::pair{64, 48}, std::pair{1200, 900}}) {
        const LumaPlane picture = Scene(w, h);
        EXPECT_NEAR(Ssim(picture, picture).value_or(-2), 1.0, 1e-9) << w << "x" << h;
    }
    // Flat pictures, too (the constants keep the division defined).
    const LumaPlane grey = Map(Scene(40, 40), [](float) { return 128.0f; });
    EXPECT_NEAR(Ssim(grey, grey).value_or(-2), 1.0, 1e-9);
}

TEST(ImageSimilarity, KnownDegradationsScoreWithinTheirRangesInOrderOfHarm) {
    const LumaPlane source = Scene(320, 240);
    struct Case {
        const char* what;
        LumaPlane degraded;
        double low, high;
    };
    // Ranges measured once with this scene, with a margin for rounding on
    // other machines; what matters is also that they do not overlap.
    const Case cases[] = {
        {"faint noise (+-3)", AddNoise(source, 3, 11), 0.96, 0.995},
        {"quantised to 16 levels", Quantise(source, 16), 0.90, 0.95},
        {"3 x 3 blur", BoxBlur(source, 1), 0.78, 0.84},
        {"quantised to 4 levels", Quantise(source, 4), 0.55, 0.61},
        {"9 x 9 blur", BoxBlur(source, 4), 0.30, 0.37},
    };
    double previous = 1.0;
    for (const Case& c : cases) {
        const double score = Ssim(source, c.degraded).value_or(-2);
        EXPECT_GE(score, c.low) << c.what;
        EXPECT_LE(score, c.high) << c.what;
        EXPECT_LT(score, previous) << c.what;
        previous = score;
        // The score does not depend on which picture is which.
        EXPECT_NEAR(Ssim(c.degraded, source).value_or(-2), score, 1e-9) << c.what;
    }
    // The negative: structure reversed.
    EXPECT_LT(Ssim(source, Map(source, [](float v) { return 255.0f - v; })).value_or(0), 0.0);
}

TEST(ImageSimilarity, PicturesThatCannotBeComparedHaveNoScore) {
    const LumaPlane picture = Scene(64, 48);
    EXPECT_FALSE(Ssim(picture, Scene(48, 64)).has_value());
    EXPECT_FALSE(Ssim(LumaPlane{}, LumaPlane{}).has_value());
    LumaPlane truncated = picture;
    truncated.values.pop_back();
    EXPECT_FALSE(Ssim(truncated, picture).has_value());
}

TEST(ImageSimilarity, TransparentPixelsCountAsWhite) {
    // Transparent black, opaque white, and half-transparent black (mid grey).
    const uint8_t rgba[] = {0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128};
    const LumaPlane plane = LumaFromRgba(rgba, 3, 1);
    ASSERT_EQ(plane.values.size(), 3u);
    EXPECT_FLOAT_EQ(plane.values[0], 255.0f);
    EXPECT_FLOAT_EQ(plane.values[1], 255.0f);
    EXPECT_NEAR(plane.values[2], 127.0f, 0.5f);
}

// Through files, read as the engine reads them: the same pixels in another
// format score 1; a JPEG copy scores lower the lower its quality; a
// different size or an unreadable file has no score and says why.
TEST(ImageSimilarity, FilesAreComparedByTheirPixels) {
    DataHome();
    PrepareProcessForImages();
    ASSERT_TRUE(StartImageLibrary());
    TempDir dir;
    // 800 x 600: averaged down by 2 while it is read.
    Magick::Image photo = MakePhoto(800, 600);
    Save(photo, "PNG", dir.File("source.png"));
    Save(photo, "BMP", dir.File("same.bmp"));
    Save(photo, "JPEG", dir.File("q95.jpg"), 95);
    Save(photo, "JPEG", dir.File("q20.jpg"), 20);
    Save(MakePhoto(300, 400), "PNG", dir.File("other-size.png"));
    WriteAll(dir.File("text.png"), "not a picture");

    std::wstring why;
    EXPECT_NEAR(FileSsim(dir.PFile("source.png"), dir.PFile("same.bmp"), &why).value_or(-2), 1.0,
                1e-9)
        << Unicode2Utf8(why);
    const double q95 = FileSsim(dir.PFile("source.png"), dir.PFile("q95.jpg")).value_or(-2);
    const double q20 = FileSsim(dir.PFile("source.png"), dir.PFile("q20.jpg")).value_or(-2);
    EXPECT_GT(q95, 0.9);
    EXPECT_LT(q95, 1.0);
    EXPECT_GT(q20, 0.0);
    EXPECT_LT(q20, q95);
    // The same score as from the whole pixels in memory.
    const auto rgbaOf = [&dir](const char* name) {
        Magick::Image image(dir.File(name));
        std::vector<uint8_t> rgba(image.columns() * image.rows() * 4);
        image.write(0, 0, image.columns(), image.rows(), "RGBA", Magick::CharPixel, rgba.data());
        return rgba;
    };
    const std::vector<uint8_t> source = rgbaOf("source.png");
    const std::vector<uint8_t> degraded = rgbaOf("q20.jpg");
    EXPECT_NEAR(q20,
                Ssim(LumaFromRgba(source.data(), 800, 600), LumaFromRgba(degraded.data(), 800, 600))
                    .value_or(-2),
                1e-4);
    // Pixels already read score exactly as the files do.
    EXPECT_EQ(q20, RgbaSsim(source.data(), degraded.data(), 800, 600).value_or(-2));
    EXPECT_FALSE(RgbaSsim(nullptr, degraded.data(), 800, 600, &why));

    std::wstring error;
    EXPECT_FALSE(FileSsim(dir.PFile("source.png"), dir.PFile("other-size.png"), &error));
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_FALSE(FileSsim(dir.PFile("source.png"), dir.PFile("text.png"), &error));
    EXPECT_FALSE(error.empty());
}
