/*
 * Reads the update document over HTTPS with libcurl, parses it with jsoncpp and checks every field
 * before handing it out. FetchConfiguredUpdateDocument reads the settings and calls
 * FetchUpdateDocument. That function calls ParseUpdateDocument only on a 200 response. Every
 * failure goes through Fail, which fills error and returns false.
 */
#include "net/UpdateDocument.h"

#include <json/json.h>

#include <memory>

#include "base/Text.h"
#include "base/Tr.h"
#include "net/CCurlHttpBase.h"
#include "net/UrlCoding.h"
#include "platform/ProductSettings.h"
#include "platform/SettingKeys.h"

namespace {

// The document is a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxDocumentBytes = 64 * 1024;

// Returning false lets callers write return Fail(...) in one line.
bool Fail(std::wstring& error, const std::wstring& text) {
    error = text;
    return false;
}

// "ForceUpdate":1 and "ForceUpdate":"1" both give L"1". Doubles, booleans, null and missing keys
// give empty text.
std::wstring TextOf(const Json::Value& value) {
    if (value.isString()) return Utf82Unicode(value.asString());
    if (value.isIntegral()) return std::to_wstring(value.asLargestInt());
    return L"";
}

bool IsHexDigest(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

bool ParseUpdateDocument(const std::string& json, UpdateDocument& out, std::wstring& error) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string parseErrors;
    // Valid JSON that is not an object, such as an array, also fails. parseErrors is then empty,
    // so the message is the prefix alone.
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &parseErrors) ||
        !root.isObject())
        return Fail(error,
                    TrText("window", "Error:更新信息格式错误,") + Acsi2WideByte(parseErrors));

    UpdateDocument doc;
    doc.version = TextOf(root["version"]);
    doc.forceUpdate = TextOf(root["ForceUpdate"]);
    if (doc.forceUpdate.empty()) doc.forceUpdate = L"0";
    doc.packageUrl = TextOf(root["url"]);
    // A non-string sha256 becomes empty and is rejected by IsHexDigest below. Lower-casing happens
    // before that check.
    doc.sha256 = root["sha256"].isString() ? root["sha256"].asString() : "";
    for (char& c : doc.sha256) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Json::Value& size = root["size"];
    // A negative number, or a size given as text such as "123", becomes 0 and is rejected below.
    doc.size = size.isUInt64() ? size.asUInt64() : 0;
    doc.page = TextOf(root["page"]);

    if (doc.version.empty()) return Fail(error, TrText("window", "Error:更新信息缺少版本号"));
    if (!IsHttpAddress(doc.packageUrl))
        return Fail(error, TrText("window", "Error:更新信息的下载地址无效"));
    if (!IsHexDigest(doc.sha256))
        return Fail(error, TrText("window", "Error:更新信息的SHA-256无效"));
    if (doc.size == 0) return Fail(error, TrText("window", "Error:更新信息的文件大小无效"));
    if (!doc.page.empty() && !IsHttpAddress(doc.page))
        return Fail(error, TrText("window", "Error:更新信息的下载页面无效"));
    // out is written only after every check passes, so a failed parse leaves the caller's document
    // untouched.
    out = doc;
    return true;
}

bool FetchUpdateDocument(const std::wstring& url, const std::wstring& caFile, int32_t timeoutMs,
                         UpdateDocument& out, std::wstring& error) {
    // The document decides what the updater installs, so it only comes from a
    // server that proved who it is.
    std::string narrowUrl;
    if (!Unicode2Utf8(url, narrowUrl) || narrowUrl.rfind("https://", 0) != 0)
        return Fail(error, TrText("window", "Error:更新地址必须使用https,") + url);
    CCurlHttpBase http(narrowUrl, Unicode2Utf8(caFile), timeoutMs, timeoutMs, false);
    http.setMaxBodyBytes(kMaxDocumentBytes);
    if (!http.request()) return Fail(error, http.GetLastErrorText());
    // Any other status fails, including other 2xx codes. For example, a 204 gives "…HTTP 204".
    if (http.responseCode() != 200)
        return Fail(error, TrText("window", "Error:更新信息请求失败,HTTP ") +
                               std::to_wstring(http.responseCode()));
    return ParseUpdateDocument(http.responseBody(), out, error);
}

bool FetchConfiguredUpdateDocument(int32_t timeoutMs, UpdateDocument& out, std::wstring& error) {
    const std::wstring url = ProductSetting(settingkey::kUpdateUrl);
    // CheckForUpdate compares against this exact text to show the no-source tip instead of the
    // network message.
    if (url.empty()) return Fail(error, kNoUpdateSourceError);
    return FetchUpdateDocument(url, ProductSetting(settingkey::kUpdateCaFile), timeoutMs, out,
                               error);
}
