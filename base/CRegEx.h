#pragma once
// A regular-expression search that reports its failures as text through the
// CUniteBase last-error slot instead of exceptions. Works on wide or narrow
// text. One thread at a time per object.

#include <boost/core/demangle.hpp>
#include <boost/regex.hpp>
#include <boost/smart_ptr/bad_weak_ptr.hpp>
#include <exception>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/CUniteBase.h"
#include "base/Text.h"

template <class TText, class TRegex = boost::basic_regex<typename TText::value_type>,
          class TMatch = boost::match_results<typename TText::const_iterator>>
class CRegEx : public CUniteBase {
public:
    using Results = std::vector<std::vector<TText>>;

    CRegEx() { initMembers(); }

    void SetDefaultText(const TText& text) { m_defaultText = text; }
    void SetDefaultPattern(const TText& pattern) { m_defaultPattern = pattern; }

    // Finds every non-overlapping match of `pattern` in `text`; each match adds
    // one list: the whole match, then every group in order (a group that took
    // no part gives an empty text). An empty pattern or text falls back to its
    // default; with neither, false. False also when nothing matched or the
    // pattern is invalid (the reason is in GetLastErrorText()).
    bool SearchAll(Results& results, const TText& pattern, const TText& text) {
        if ((pattern.empty() && m_defaultPattern.empty()) ||
            (text.empty() && m_defaultText.empty()))
            return false;
        const TText& usedPattern = pattern.empty() ? m_defaultPattern : pattern;
        const TText& usedText = text.empty() ? m_defaultText : text;
        results.clear();
        try {
            TRegex re(usedPattern);
            // The iterator moves past an empty match instead of finding it
            // again at the same place, so a pattern such as "x*" terminates.
            using Iterator = boost::regex_iterator<typename TText::const_iterator>;
            for (Iterator it(usedText.begin(), usedText.end(), re), end; it != end; ++it) {
                const TMatch& match = *it;
                std::vector<TText> groups;
                groups.reserve(match.size());
                for (std::size_t i = 0; i < match.size(); ++i)
                    groups.push_back(match[i].matched ? TText(match[i].first, match[i].second)
                                                      : TText());
                results.push_back(std::move(groups));
            }
        } catch (const boost::regex_error& e) {
            setLastError(L"fetch boost::bad_expression %ls", Acsi2WideByte(e.what()).c_str());
            return false;
        } catch (const boost::bad_weak_ptr& e) {
            setLastError(L"fetch boost::bad_weak_ptr %ls", Acsi2WideByte(e.what()).c_str());
            return false;
        } catch (const std::exception&) {
            setLastError(L"boost::exception %ls",
                         Acsi2WideByte(boost::core::demangle(typeid(*this).name())).c_str());
            return false;
        }
        return !results.empty();
    }

private:
    TText m_defaultText;
    TText m_defaultPattern;
};

using CRegExW = CRegEx<std::wstring>;
using CRegExA = CRegEx<std::string>;
