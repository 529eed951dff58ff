/*
 * Keeps the three output check boxes, the window's settings record and the configuration file in
 * step. Load reads each option from the file, checks the matching box and applies the values.
 * OnToggled reads the boxes back, writes only the options that differ from the settings record,
 * then applies them. Apply copies the three flags into the settings record and passes the
 * never-larger flag to the file list adapter. Reading and writing work on a copy of the global
 * CFileIni set to the program's section, and do nothing when no global file is set.
 */
#include "app/main/COutputOptions.h"

#include <string>

#include "batch/ui/CAdapterFileList.h"
#include "model/ImgSettings.h"
#include "platform/CFileIni.h"
#include "ui/SHostWnd.h"

namespace {

struct Option {
    const char* box;
    const wchar_t* key;
};
// Each option pairs its check box's name in the layout with its key in the configuration file.
constexpr Option kNeverLarger{"chk_neverLarger", appini::kNeverLarger};
constexpr Option kKeepStructure{"chk_keepStructure", appini::kKeepStructure};
constexpr Option kStripLocation{"chk_stripLocation", appini::kStripLocation};

// The program's configuration file in its section; none when unset.
bool Section(CFileIni& section) {
    const CFileIni* ini = CFileIni::Global();
    if (!ini) return false;
    section = *ini;
    section.SetSection(appini::kSection);
    return true;
}

bool Stored(const Option& option) {
    CFileIni section;
    std::wstring value;
    // An option is on only when its value equals kOptionOn; no file, no key or any other value
    // gives false.
    return Section(section) && section.GetString(option.key, value) && value == appini::kOptionOn;
}

void Store(const Option& option, bool on) {
    CFileIni section;
    if (Section(section))
        section.WriteString(option.key, on ? appini::kOptionOn : appini::kOptionOff);
}

}  // namespace

COutputOptions::COutputOptions(SHostWnd& host, ImgSettings& settings, CAdapterFileList& files)
    : m_host(host), m_settings(settings), m_files(files) {}

void COutputOptions::Load() {
    const bool neverLarger = Stored(kNeverLarger);
    const bool keepStructure = Stored(kKeepStructure);
    const bool stripLocation = Stored(kStripLocation);
    for (const auto& [option, on] :
         {std::pair{kNeverLarger, neverLarger}, std::pair{kKeepStructure, keepStructure},
          std::pair{kStripLocation, stripLocation}})
        if (SWindow* box = m_host.FindChildByName(QString::fromLatin1(option.box)))
            box->SetCheck(on);
    // Apply runs even when a box is missing from the layout, so the settings still take the stored
    // values.
    Apply(neverLarger, keepStructure, stripLocation);
}

void COutputOptions::OnToggled() {
    auto checked = [this](const Option& option) {
        const SWindow* box = m_host.FindChildByName(QString::fromLatin1(option.box));
        // A box missing from the layout reads as unchecked.
        return box && box->IsChecked();
    };
    const bool neverLarger = checked(kNeverLarger);
    const bool keepStructure = checked(kKeepStructure);
    const bool stripLocation = checked(kStripLocation);
    // Only what changed is written: the file is shared with other settings.
    if (neverLarger != m_settings.neverLarger) Store(kNeverLarger, neverLarger);
    if (keepStructure != m_settings.keepStructure) Store(kKeepStructure, keepStructure);
    if (stripLocation != m_settings.stripLocation) Store(kStripLocation, stripLocation);
    Apply(neverLarger, keepStructure, stripLocation);
}

void COutputOptions::Apply(bool neverLarger, bool keepStructure, bool stripLocation) {
    m_settings.neverLarger = neverLarger;
    m_settings.keepStructure = keepStructure;
    m_settings.stripLocation = stripLocation;
    // Only the never-larger flag reaches the file list; the other two flags go only to the
    // settings record here.
    m_files.SetNeverLarger(neverLarger);
}
