#pragma once
// Whether a newer version exists; asking the user (or insisting, for a forced
// update) and starting the updater program "MorvaneUp" from the program's
// folder. Window thread only: the dialogs are modal.
//
// The window supplies the facts (from the service module, whose built-in
// form reads them from the update document) and implements IUpdateUi with its
// tip dialog.

#include <functional>
#include <string>
#include <vector>

// The texts of one tip dialog; empty texts leave their control empty, an
// empty cancel text hides the cancel button.
struct UpdateTip {
    std::wstring title;     // title_name
    std::wstring tip;       // txt_tip
    std::wstring describe;  // txt_describe
    std::wstring content;   // txt_content
    std::wstring ok;        // btn_ok
    std::wstring cancel;    // btn_no
};

class IUpdateUi {
public:
    virtual ~IUpdateUi() = default;
    // Shows the tip dialog modally; 1 (IDOK) when the OK button was pressed.
    virtual int ShowTip(const UpdateTip& tip) = 0;
};

struct UpdateFacts {
    // False when the online facts could not be obtained (offline, a bad
    // document); onlineError then says why.
    bool onlineKnown = true;
    std::wstring onlineError;
    std::wstring latestVersion;     // online information: version
    std::wstring forceUpdate;       // online information: value("ForceUpdate")
    std::wstring installedVersion;  // installed information: version
    std::wstring versionInfo;       // installed information: versionInfo
};

// What the check needs of the process; the defaults read /proc/self/exe and
// start the program without a shell. Tests replace them.
struct UpdateProcess {
    std::function<std::wstring()> executablePath;
    // Starts argv[0] with the arguments; 0 when started, else the errno value.
    std::function<int(const std::vector<std::wstring>& argv)> start;
    std::function<int()> processId;
};
UpdateProcess DefaultUpdateProcess();

inline constexpr wchar_t kUpdaterName[] = L"MorvaneUp";

// Part by part between the dots, each part's leading digits as a number
// ("3.4.10" is newer than "3.4.9"; "3.4" and "3.4.0" are the same) and any
// text after them as text. An empty latest version is never newer.
bool IsNewerVersion(const std::wstring& latest, const std::wstring& installed);

// The decimal value at the start of text (leading blanks and a sign allowed),
// 0 when it starts with no number.
long ForceUpdateLevel(const std::wstring& text);

// True when the updater was started (the caller then closes the program when
// this was the automatic check).
bool CheckForUpdate(IUpdateUi& ui, const UpdateFacts& facts, bool userAsked,
                    const UpdateProcess& process = DefaultUpdateProcess());
