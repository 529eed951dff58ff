/*
 * Joins the process arguments into one wide text. Parse extracts /key=value pairs from it with a
 * regex into a key-ordered map with lower-cased keys. Get reads from the map with the key
 * lower-cased and its quotes stripped. Build writes the map back as quoted pairs. Set stores keys
 * unchanged, so a mixed-case key set there is not found by Get.
 */
#include "net/CCmdLineParse.h"

#include <cwctype>

#include "base/Text.h"
#include "base/TrimSplit.h"

namespace {

template <class Char>
std::wstring JoinArguments(int argc, const Char* const* argv) {
    std::wstring text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) text.push_back(L' ');
        // Narrow arguments are widened with Acsi2WideByte; wide ones are appended as they are.
        if constexpr (std::is_same_v<Char, char>)
            text += Acsi2WideByte(argv[i]);
        else
            text += argv[i];
    }
    return text;
}

std::wstring Lower(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

CCmdLineParse::CCmdLineParse(int argc, const char* const* argv)
    : m_text(JoinArguments(argc, argv)) {}

CCmdLineParse::CCmdLineParse(int argc, const wchar_t* const* argv)
    : m_text(JoinArguments(argc, argv)) {}

bool CCmdLineParse::Parse(const std::wstring& text) {
    m_pairs.clear();
    CRegExW::Results matches;
    // For the text `/A=1 /b = "x y"` the map gets "/a" holding "1" and "/b" holding "\"x y\"".
    // Blanks are allowed only before '='. A quoted value ends at its first closing quote. An
    // unquoted value may be empty.
    if (!m_regex.SearchAll(matches, LR"((/\S+)\s*=(".+?"|\S*))", text)) {
        SetLastError(L"Err:无法解析命令行参数\r\n%ls", text.c_str());
        return false;
    }
    for (const auto& groups : matches) m_pairs[Lower(groups[1])] = Trim(groups[2]);
    return true;
}

bool CCmdLineParse::Get(std::wstring key, std::wstring& out) const {
    key = Lower(key);
    if (key.empty()) return false;
    const auto it = m_pairs.find(key);
    if (it == m_pairs.end()) return false;
    out = Trim(TrimSet(it->second, L"\""));
    return true;
}

void CCmdLineParse::Set(const std::wstring& key, const std::wstring& value) {
    m_pairs[key] = value;
}

void CCmdLineParse::Build(std::wstring& out) const {
    out.clear();
    for (const std::wstring& pair : BuildArgs()) {
        if (!out.empty()) out.push_back(L' ');
        out += pair;
    }
}

std::vector<std::wstring> CCmdLineParse::BuildArgs() const {
    std::vector<std::wstring> args;
    // Output follows the map's order, for example "/a" before "/b", whatever order the pairs were
    // parsed or set in.
    for (const auto& [key, value] : m_pairs) args.push_back(key + L"=\"" + value + L"\"");
    return args;
}
