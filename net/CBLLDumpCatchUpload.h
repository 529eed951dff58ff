#pragma once
// The observer that sends a crash report to the log server (setting
// crash.logserver, e.g. "http://logs.example.com"; the path is /DoLoadLog.php) as a
// form (percent-encoded) with the keys exception, mcode, uid and vform, writes the server's
// reply into the log folder and shows it. With no log server configured it
// only tells the user where the report file is.
//
// It runs in the reporter program, never in the crashed process; any thread
// there, one call at a time.

#include <string>

#include "net/DumpCatchInterfaces.h"

// Shows the outcome to the user; the reporter program implements it with a
// message box (OK button only).
class IReportUi {
public:
    virtual ~IReportUi() = default;
    virtual void ShowMessage(const std::wstring& caption, const std::wstring& text) = 0;
};

struct CrashIdentity {
    std::wstring machineCode;  // installed information: machineCode
    std::wstring userId;       // user information: userId
    std::wstring versionInfo;  // installed information: versionInfo
};

class CBLLDumpCatchUpload : public CDumpCatchObserverBase {
public:
    static constexpr char kName[] = "upload";

    // In the crashed process only the name matters; the reporter program
    // creates the notifying instance with the identity and its interface.
    CBLLDumpCatchUpload() = default;
    CBLLDumpCatchUpload(CrashIdentity identity, IReportUi* ui, std::wstring reportPath);

    // Posts reportText; always 1.
    int notify(void* exceptionInfo, const char* reportText) override;
    const char* observerName() const override { return kName; }

private:
    CrashIdentity m_identity;
    IReportUi* m_ui = nullptr;
    std::wstring m_reportPath;
};

// Writes bytes into a new file {log}YYYYMMDDhhmmss.log (UTC); when that name
// is taken, "-2", "-3" … are added rather than replacing an earlier file.
// The path written, or empty when no file could be created.
std::wstring WriteUniqueLogFile(const std::string& bytes);
