/*
 * Sends a crash report from the reporter program to the configured log server, then shows the
 * server's reply through IReportUi. notify reads the server setting, trims trailing slashes and
 * checks the address. It then builds the percent-encoded form, posts it, and converts the reply
 * between character sets, once for the log file and once for the message. WriteUniqueLogFile
 * creates its file exclusively, trying numbered names so no earlier log is overwritten.
 */
#include "net/CBLLDumpCatchUpload.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "base/Text.h"
#include "net/CCurlHttpPost.h"
#include "net/UrlCoding.h"
#include "platform/CAppPath.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

namespace {

// Text the locale's character set cannot express travels as UTF-8 rather
// than being dropped.
std::string ToAcsi(const std::wstring& text) {
    std::string out;
    return WideByte2Acsi(text, out) ? out : Unicode2Utf8(text);
}

// When the conversion fails, the bytes are sent as they came rather than dropped.
std::string AcsiToUtf8(const std::string& text) {
    std::string out;
    return Acsi2Utf8(text, out) ? out : text;
}

}  // namespace

CBLLDumpCatchUpload::CBLLDumpCatchUpload(CrashIdentity identity, IReportUi* ui,
                                         std::wstring reportPath)
    : m_identity(std::move(identity)), m_ui(ui), m_reportPath(std::move(reportPath)) {}

int CBLLDumpCatchUpload::notify(void*, const char* reportText) {
    // A null m_ui makes every message a no-op; the post and the log file still happen.
    const auto show = [this](const wchar_t* caption, const std::wstring& text) {
        if (m_ui) m_ui->ShowMessage(caption, text);
    };
    std::wstring server = ProductSetting(settingkey::kLogServer);
    // With no server configured, nothing is posted and only the report path is shown.
    if (server.empty()) {
        show(L"提示", L"程序发生异常，错误报告已保存在：\n" + m_reportPath);
        return 1;
    }
    while (!server.empty() && server.back() == L'/') server.pop_back();
    if (!IsHttpAddress(server)) {
        show(L"错误", L"Error:日志服务器地址无效," + server);
        return 1;
    }

    // A form as the server decodes it: every value percent-encoded, so a "+"
    // of a backtrace offset, a "%41" or an "&" in the report arrive as they
    // are. The report travels in UTF-8, the identity values in the locale's
    // character set.
    const std::map<std::string, std::string> form{
        {"exception", AcsiToUtf8(reportText ? reportText : "")},
        {"mcode", ToAcsi(m_identity.machineCode)},
        {"uid", ToAcsi(m_identity.userId)},
        {"vform", ToAcsi(m_identity.versionInfo)},
    };
    CCurlHttpPost post(Unicode2Utf8(server) + "/DoLoadLog.php", "", 0, 0, false);
    post.setPostFields(BuildForm(form));
    // A transport failure shows the post's error text and writes no log file.
    if (!post.request()) {
        show(L"错误", post.GetLastErrorText());
        return 1;
    }
    std::string reply;
    // The file gets the reply in the locale's character set; if that conversion fails, the raw
    // body bytes are written.
    if (!Utf82Acsi(post.responseBody(), reply)) reply = post.responseBody();
    WriteUniqueLogFile(reply);
    std::wstring shown;
    // The message is decoded from the locale bytes; if that fails, the original body is decoded as
    // UTF-8 instead.
    if (!Acsi2WideByte(reply, shown)) shown = Utf82Unicode(post.responseBody());
    show(L"提示", shown);
    return 1;
}

std::wstring WriteUniqueLogFile(const std::string& bytes) {
    const std::wstring dir = CAppPath::GetLogDir();
    std::error_code ignored;
    // Errors are ignored here; if the folder is missing, the open below fails and an empty path is
    // returned.
    std::filesystem::create_directories(Unicode2Utf8(dir), ignored);
    const std::wstring base = CAppPath::MakeLogFilePath();
    // MakeLogFilePath's name must end in the four characters ".log"; the stem drops them so the
    // counter goes before the extension.
    const std::wstring stem = base.substr(0, base.size() - 4);  // without ".log"
    // Attempt 1 uses the base name, then stem-2.log through stem-100.log; if all 100 are taken,
    // the result is empty.
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::wstring path =
            attempt == 1 ? base : stem + L"-" + std::to_wstring(attempt) + L".log";
        const std::string narrow = Unicode2Utf8(path);
        // O_EXCL makes an existing name fail with EEXIST instead of being truncated. Any other
        // error ends the search with an empty path.
        const int fd = open(narrow.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return L"";
        }
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
            // On an error or a zero-byte write, the loop stops; the file keeps what was written
            // and its path is still returned.
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        close(fd);
        return path;
    }
    return L"";
}
