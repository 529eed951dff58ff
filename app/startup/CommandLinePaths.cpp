#include "app/startup/CommandLinePaths.h"

#include <QUrl>
#include <cctype>
#include <filesystem>
#include <set>
#include <string_view>

#include "base/Text.h"

namespace {

// The toolkit's own options that take a value (the application object
// removes them later; a later copy never makes one).
bool TakesValue(std::string_view option) {
    static const std::set<std::string_view> withValue = {
        "-platform",    "-platformpluginpath", "-platformtheme", "-plugin",     "-qwindowgeometry",
        "-qwindowicon", "-qwindowtitle",       "-style",         "-stylesheet", "-session",
        "-display",     "-geometry",           "-title",         "-name"};
    // "--style" becomes "-style", so both spellings match the same entry.
    if (option.starts_with("--")) option.remove_prefix(1);
    return withValue.count(option) > 0;
}

// "scheme://...": an address, not a file name.
bool IsAddress(const std::string& argument) {
    const size_t colon = argument.find("://");
    // A "://" at the very start has no scheme before it, so the argument stays a file name.
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = argument[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return std::isalpha(static_cast<unsigned char>(argument[0])) != 0;
}

std::wstring Absolute(const std::string& argument) {
    std::string path = argument;
    if (IsAddress(argument)) {
        const QUrl url = QUrl::fromEncoded(QByteArray::fromStdString(argument));
        if (!url.isLocalFile()) return {};
        path = url.toLocalFile().toStdString();
    }
    if (path.empty()) return {};
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) return {};
    // lexically_normal folds "." and ".." without touching the disk, so a file that does not exist
    // still yields a path.
    return Utf82Unicode(absolute.lexically_normal().string());
}

}  // namespace

std::vector<std::wstring> PathsFromArguments(int argc, char** argv) {
    std::vector<std::wstring> paths;
    bool optionsEnded = false;
    for (int i = 1; i < argc && argv[i]; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is not taken as an option; it is handled as a path.
        if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            // The value is skipped too, so "-style fusion" yields no path. When the option is the
            // last argument, the loop simply ends.
            if (TakesValue(argument)) ++i;
            continue;
        }
        if (std::wstring path = Absolute(argument); !path.empty()) paths.push_back(std::move(path));
    }
    return paths;
}
