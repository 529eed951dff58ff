#include "engine/JpegRdQuantizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kBlock = 64;
// The blocks hold the coefficients this many times larger between the two
// passes, so that the second pass quantises from almost the exact value.
constexpr float kStoredScale = 8.0f;

// Zigzag position -> natural (row-major) index: the order the entropy coder
// reads a block in. Built from the diagonal walk rather than written out.
const std::array<int, kBlock>& ZigzagToNatural() {
    static const std::array<int, kBlock> table = [] {
        std::array<int, kBlock> t{};
        int row = 0, col = 0;
        for (int k = 0; k < kBlock; ++k) {
            t[k] = row * 8 + col;
            if ((row + col) % 2 == 0) {  // moving up and right
                if (col == 7)
                    ++row;
                else if (row == 0)
                    ++col;
                else {
                    --row;
                    ++col;
                }
            } else {  // moving down and left
                if (row == 7)
                    ++col;
                else if (col == 0)
                    ++row;
                else {
                    ++row;
                    --col;
                }
            }
        }
        return t;
    }();
    return table;
}

// The orthonormal 8-point DCT-II basis: basis[u][x].
const std::array<std::array<float, 8>, 8>& DctBasis() {
    static const std::array<std::array<float, 8>, 8> basis = [] {
        std::array<std::array<float, 8>, 8> b{};
        const double pi = std::acos(-1.0);
        for (int u = 0; u < 8; ++u) {
            const double scale = u == 0 ? std::sqrt(1.0 / 8) : std::sqrt(2.0 / 8);
            for (int x = 0; x < 8; ++x)
                b[u][x] = static_cast<float>(scale * std::cos((2 * x + 1) * u * pi / 16));
        }
        return b;
    }();
    return basis;
}

// The 2-D transform of one 8x8 block of level-shifted samples (row-major);
// the result is in the JPEG standard's scale (DC = 8 x the mean).
void ForwardDct(const float* in, float* out) {
    const auto& b = DctBasis();
    float rows[kBlock];
    for (int y = 0; y < 8; ++y) {
        for (int u = 0; u < 8; ++u) {
            float sum = 0;
            for (int x = 0; x < 8; ++x) sum += b[u][x] * in[y * 8 + x];
            rows[y * 8 + u] = sum;
        }
    }
    for (int v = 0; v < 8; ++v) {
        float column[8] = {};
        for (int y = 0; y < 8; ++y) {
            const float w = b[v][y];
            for (int u = 0; u < 8; ++u) column[u] += w * rows[y * 8 + u];
        }
        for (int u = 0; u < 8; ++u) out[v * 8 + u] = column[u];
    }
}

// Bits of a coefficient's magnitude category (its extra bits).
int Category(int magnitude) {
    int bits = 0;
    while (magnitude > 0) {
        ++bits;
        magnitude >>= 1;
    }
    return bits;
}

constexpr int kEob = 0x00;
constexpr int kZrl = 0xF0;

// Estimated Huffman code lengths of the AC symbols of one entropy table,
// from how often the first pass used each.
struct CodeLengths {
    std::array<uint32_t, 256> count{};
    std::array<float, 256> bits{};

    void Count(int symbol) { ++count[symbol]; }
    void Finish() {
        double total = 0;
        for (uint32_t c : count) total += c;
        // A symbol the first pass never used still gets a length: a long one.
        const double unseen = std::min(16.0, std::log2(total + 2) + 1);
        for (int s = 0; s < 256; ++s) {
            bits[s] = count[s] == 0
                          ? static_cast<float>(unseen)
                          : static_cast<float>(std::clamp(std::log2(total / count[s]), 1.0, 16.0));
        }
    }
};

// The run-length symbols of one quantised block, as the entropy coder sees them.
void CountBlock(const int* zigzagValues, CodeLengths& lengths) {
    int run = 0;
    for (int k = 1; k < kBlock; ++k) {
        const int value = zigzagValues[k];
        if (value == 0) {
            ++run;
            continue;
        }
        while (run > 15) {
            lengths.Count(kZrl);
            run -= 16;
        }
        lengths.Count((run << 4) | Category(std::abs(value)));
        run = 0;
    }
    if (run > 0) lengths.Count(kEob);
}

// Nearest integer, halves away from zero (no library call in the hot loops).
inline int RoundToInt(float x) { return static_cast<int>(x + std::copysign(0.5f, x)); }

constexpr int kCategories = 16;

// lambda times the bits of one nonzero coefficient of each category after
// each run of zeros (the run's ZRL symbols included), for one entropy table.
struct RateCosts {
    float cost[kCategories][kBlock];
    float eob;

    RateCosts(const CodeLengths& lengths, float lambda) {
        for (int category = 1; category < kCategories; ++category) {
            for (int run = 0; run < kBlock; ++run) {
                cost[category][run] = lambda * (static_cast<float>(run >> 4) * lengths.bits[kZrl] +
                                                lengths.bits[((run & 15) << 4) | category] +
                                                static_cast<float>(category));
            }
        }
        eob = lambda * lengths.bits[kEob];
    }
};

// A path may jump back over at most this many coefficients worth keeping,
// besides starting afresh at the block's start: longer jumps almost never
// pay, and the search stays linear in busy blocks.
constexpr int kWindow = 8;

// Chooses the AC values of one block (coefficients in natural order, the
// standard's scale) that minimise weight * squared error + lambda * bits.
// values receives the chosen quantised coefficients in natural order (DC
// rounded as it is).
void TrellisBlock(const float* coef, const float* inverseSteps, const uint16_t* steps, float weight,
                  const RateCosts& rates, int* values) {
    const auto& natural = ZigzagToNatural();
    float zeroCost[kBlock];  // prefix sums of the error of leaving each out
    zeroCost[0] = 0;
    // Node 0 is the block's start; each other is a coefficient worth keeping.
    int position[kBlock];
    float adjusted[kBlock];  // the node's cost less the zero cost up to it
    int previous[kBlock];
    int chosen[kBlock];
    int nodeCount = 1;
    position[0] = 0;
    adjusted[0] = 0;
    previous[0] = -1;
    chosen[0] = 0;

    for (int k = 1; k < kBlock; ++k) {
        const int n = natural[k];
        const float magnitude = std::fabs(coef[n]);
        zeroCost[k] = zeroCost[k - 1] + weight * magnitude * magnitude;
        const int rounded = static_cast<int>(magnitude * inverseSteps[n] + 0.5f);
        if (rounded == 0) continue;
        const float step = steps[n];
        float bestCost = std::numeric_limits<float>::max();
        int bestFrom = 0, bestValue = rounded;
        const int first = std::max(1, nodeCount - kWindow);
        int scannedCategory = 0;
        float pathCost = 0;
        int pathFrom = 0;
        for (int candidate = rounded; candidate >= std::max(1, rounded - 1); --candidate) {
            // The cheapest way to reach k depends only on the category, which
            // the two candidates mostly share.
            const int category = std::min(Category(candidate), kCategories - 1);
            if (category != scannedCategory) {
                scannedCategory = category;
                const float* rate = rates.cost[category];
                pathCost = adjusted[0] + rate[k - 1];
                pathFrom = 0;
                for (int i = first; i < nodeCount; ++i) {
                    const float c = adjusted[i] + rate[k - position[i] - 1];
                    if (c < pathCost) {
                        pathCost = c;
                        pathFrom = i;
                    }
                }
            }
            const float error = magnitude - static_cast<float>(candidate) * step;
            const float cost = pathCost + zeroCost[k - 1] + weight * error * error;
            if (cost < bestCost) {
                bestCost = cost;
                bestFrom = pathFrom;
                bestValue = candidate;
            }
        }
        position[nodeCount] = k;
        adjusted[nodeCount] = bestCost - zeroCost[k];
        previous[nodeCount] = bestFrom;
        chosen[nodeCount] = bestValue;
        ++nodeCount;
    }

    int last = 0;
    float lastCost = std::numeric_limits<float>::max();
    for (int i = 0; i < nodeCount; ++i) {
        const float cost = adjusted[i] + (position[i] < kBlock - 1 ? rates.eob : 0.0f);
        if (cost < lastCost) {
            lastCost = cost;
            last = i;
        }
    }
    for (int k = 1; k < kBlock; ++k) values[natural[k]] = 0;
    for (int i = last; i > 0; i = previous[i]) {
        const int n = natural[position[i]];
        values[n] = coef[n] < 0 ? -chosen[i] : chosen[i];
    }
    values[0] = RoundToInt(coef[0] * inverseSteps[0]);
}

// How much an error in each component weighs in the mean squared error of
// the RGB picture: the inverse colour equations' gains (squared and averaged
// over R, G and B), times the picture pixels one sample covers.
float ComponentWeight(int index, int channels, const RdComponent& c, int maxH, int maxV) {
    if (channels == 1) return 1.0f;
    static constexpr float kGain[3] = {1.0f, (0.344136f * 0.344136f + 1.772f * 1.772f) / 3,
                                       (1.402f * 1.402f + 0.714136f * 0.714136f) / 3};
    return kGain[index] * static_cast<float>((maxH / c.h) * (maxV / c.v));
}

}  // namespace

void RdQuantize(const unsigned char* pixels, unsigned width, unsigned height, int channels,
                const RdComponent* components, int componentCount, const RdBlockRow& rows,
                const RdSettings& settings) {
    int maxH = 1, maxV = 1;
    for (int c = 0; c < componentCount; ++c) {
        maxH = std::max(maxH, components[c].h);
        maxV = std::max(maxV, components[c].v);
    }
    const unsigned bandRows = 8u * static_cast<unsigned>(maxV);
    const unsigned mcuRows = (height + bandRows - 1) / bandRows;
    const size_t stride = static_cast<size_t>(width) * channels;

    // Pass 1: colour conversion, averaging and the transform, one row of
    // MCUs at a time; the coefficients are stored scaled, and the symbols
    // that plain rounding would give are counted for each table's code
    // lengths.
    const auto& natural = ZigzagToNatural();
    std::vector<std::array<float, kBlock>> inverse(static_cast<size_t>(componentCount));
    for (int c = 0; c < componentCount; ++c) {
        for (int i = 0; i < kBlock; ++i) inverse[c][i] = 1.0f / components[c].steps[i];
    }
    CodeLengths lengths[2];
    int values[kBlock];
    std::vector<float> band(static_cast<size_t>(componentCount) * bandRows * width);
    float samples[kBlock], coef[kBlock];
    for (unsigned mcu = 0; mcu < mcuRows; ++mcu) {
        for (unsigned r = 0; r < bandRows; ++r) {
            const unsigned y = std::min(height - 1, mcu * bandRows + r);
            const unsigned char* row = pixels + stride * y;
            float* out0 = band.data() + static_cast<size_t>(r) * width;
            if (channels == 1) {
                for (unsigned x = 0; x < width; ++x) out0[x] = row[x] - 128.0f;
                continue;
            }
            float* out1 = out0 + static_cast<size_t>(bandRows) * width;
            float* out2 = out1 + static_cast<size_t>(bandRows) * width;
            for (unsigned x = 0; x < width; ++x) {
                const float red = row[3 * x], green = row[3 * x + 1], blue = row[3 * x + 2];
                out0[x] = 0.299f * red + 0.587f * green + 0.114f * blue - 128.0f;
                out1[x] = -0.168735892f * red - 0.331264108f * green + 0.5f * blue;
                out2[x] = 0.5f * red - 0.418687589f * green - 0.081312411f * blue;
            }
        }
        for (int c = 0; c < componentCount; ++c) {
            const RdComponent& comp = components[c];
            const int fx = maxH / comp.h, fy = maxV / comp.v;
            const float* plane = band.data() + static_cast<size_t>(c) * bandRows * width;
            const float norm = 1.0f / static_cast<float>(fx * fy);
            for (int by = 0; by < comp.v; ++by) {
                const unsigned blockRow = mcu * comp.v + by;
                if (blockRow >= comp.heightInBlocks) break;
                int16_t* stored = rows(c, blockRow);
                for (unsigned bx = 0; bx < comp.widthInBlocks; ++bx) {
                    const unsigned left = bx * 8 * static_cast<unsigned>(fx);
                    const bool inside = left + 8u * static_cast<unsigned>(fx) <= width;
                    for (int y = 0; y < 8; ++y) {
                        const float* line =
                            plane + static_cast<size_t>((by * 8 + y) * fy) * width + left;
                        float* out = samples + y * 8;
                        if (fx == 1 && fy == 1 && inside) {
                            for (int x = 0; x < 8; ++x) out[x] = line[x];
                        } else if (fx == 2 && fy == 2 && inside) {
                            const float* below = line + width;
                            for (int x = 0; x < 8; ++x)
                                out[x] = 0.25f * (line[2 * x] + line[2 * x + 1] + below[2 * x] +
                                                  below[2 * x + 1]);
                        } else {
                            // The right edge repeats the last column.
                            for (int x = 0; x < 8; ++x) {
                                float sum = 0;
                                for (int dy = 0; dy < fy; ++dy) {
                                    const float* source = line + static_cast<size_t>(dy) * width;
                                    for (int dx = 0; dx < fx; ++dx) {
                                        const unsigned sx = std::min<unsigned>(
                                            width - 1 - left, static_cast<unsigned>(x * fx + dx));
                                        sum += source[sx];
                                    }
                                }
                                out[x] = sum * norm;
                            }
                        }
                    }
                    ForwardDct(samples, coef);
                    int16_t* block = stored + static_cast<size_t>(bx) * kBlock;
                    for (int i = 0; i < kBlock; ++i) {
                        const float scaled =
                            std::clamp(coef[i] * kStoredScale, -32767.0f, 32767.0f);
                        block[i] = static_cast<int16_t>(RoundToInt(scaled));
                    }
                    for (int k = 1; k < kBlock; ++k)
                        values[k] = RoundToInt(coef[natural[k]] * inverse[c][natural[k]]);
                    CountBlock(values, lengths[comp.codeTable ? 1 : 0]);
                }
            }
        }
    }

    lengths[0].Finish();
    lengths[1].Finish();

    double meanSquareStep = 0;
    for (int n = 1; n < kBlock; ++n)
        meanSquareStep += static_cast<double>(components[0].steps[n]) * components[0].steps[n];
    meanSquareStep /= kBlock - 1;
    const float lambda = static_cast<float>(settings.lambda * meanSquareStep);

    // Pass 2: each block's values, chosen in place.
    const RateCosts rates[2] = {{lengths[0], lambda}, {lengths[1], lambda}};
    for (int c = 0; c < componentCount; ++c) {
        const RdComponent& comp = components[c];
        const RateCosts& rate = rates[comp.codeTable ? 1 : 0];
        const float weight = ComponentWeight(c, channels, comp, maxH, maxV);
        for (unsigned by = 0; by < comp.heightInBlocks; ++by) {
            int16_t* stored = rows(c, by);
            for (unsigned bx = 0; bx < comp.widthInBlocks; ++bx) {
                int16_t* block = stored + static_cast<size_t>(bx) * kBlock;
                for (int i = 0; i < kBlock; ++i)
                    coef[i] = static_cast<float>(block[i]) * (1.0f / kStoredScale);
                TrellisBlock(coef, inverse[c].data(), comp.steps, weight, rate, values);
                for (int i = 0; i < kBlock; ++i) block[i] = static_cast<int16_t>(values[i]);
            }
        }
    }
}
