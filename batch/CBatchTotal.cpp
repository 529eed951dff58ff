#include "batch/CBatchTotal.h"

#include <charconv>
#include <cmath>

#include "base/Tr.h"

namespace {

// One decimal, whatever the process locale says about the decimal point.
std::wstring OneDecimal(double value) {
    char number[64];
    const auto end =
        std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, 1).ptr;
    return std::wstring(number, end);
}

// The change from `before` to `after` in whole percent: "−81%", "+12%", "0%".
// The minus is the typographic one, as wide as the plus.
std::wstring ChangeText(uint64_t before, uint64_t after) {
    const double change = (static_cast<double>(after) - static_cast<double>(before)) * 100.0 /
                          static_cast<double>(before);
    const long long percent = std::llround(change);
    if (percent == 0) return L"0%";
    if (percent < 0) return L"\u2212" + std::to_wstring(-percent) + L"%";
    return L"+" + std::to_wstring(percent) + L"%";
}

}  // namespace

void CBatchTotal::AddRow(uint64_t sourceBytes, int64_t resultBytes) {
    if (resultBytes < 0) {
        ++m_failed;
        return;
    }
    if (sourceBytes == 0 || resultBytes == 0) {
        ++m_pending;
        return;
    }
    ++m_counted;
    m_source += sourceBytes;
    m_result += static_cast<uint64_t>(resultBytes);
}

std::wstring CBatchTotal::Text(Kind kind) const {
    const bool estimate = kind == Kind::Estimate;
    const std::wstring prefix = estimate ? L"≈ " : L"";
    if (m_counted == 0) return m_pending > 0 ? prefix + L"…" : std::wstring();
    // The brackets around the change are the language's own.
    std::wstring text = prefix + FormatTotalSize(m_source) + L" → " + FormatTotalSize(m_result) +
                        TrArg(TrText("window", "（%1）"), ChangeText(m_source, m_result));
    if (m_pending > 0) text += L"…";
    return text;
}

std::wstring FormatTotalSize(uint64_t bytes) {
    if (bytes < 1024) return std::to_wstring(bytes) + L" B";
    static const wchar_t* const kUnits[] = {L"KB", L"MB", L"GB", L"TB"};
    constexpr int kLast = 3;
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // 1023.96 KB would print as "1024.0 KB": it goes up a unit as well.
    while (value >= 1023.95 && unit < kLast) {
        value /= 1024.0;
        ++unit;
    }
    return OneDecimal(value) + L" " + kUnits[unit];
}
