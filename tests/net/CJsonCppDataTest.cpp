/*
 * Checks the JSON builder and the feedback link built from it. CJsonCppData collects wide-string
 * members, string arrays or root-level records and writes them as compact UTF-8 JSON with keys in
 * sorted order. MakeFeedbackRequest picks the feedback page and, for a signed-in user, a login
 * record made of the same kind of JSON.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include "net/CJsonCppData.h"
#include "net/FeedbackLink.h"

namespace {

TEST(CJsonCppData, WritesCompactUtf8InKeyOrder) {
    CJsonCppData data;
    EXPECT_EQ(data.toString(), L"");  // nothing added: not "{}" nor "null"
    data.setMember(L"url", L"https://example.com/c");
    data.setMember(L"u_id", L"42");
    EXPECT_EQ(data.toString(), L"{\"u_id\":\"42\",\"url\":\"https://example.com/c\"}");
    data.setMember(L"u_id", L"中文\"q\"");  // replaced; UTF-8 kept, quotes escaped
    EXPECT_EQ(data.toString(), L"{\"u_id\":\"中文\\\"q\\\"\",\"url\":\"https://example.com/c\"}");
}

// An empty record still creates its array, but no empty object is appended. Keys inside each
// record come out sorted.
TEST(CJsonCppData, ArraysSkipEmptyRecordsAndStayArrays) {
    CJsonCppData data;
    data.addObjectToArray(L"empty", {});
    data.addObjectToArray(L"list", {{L"b", L"2"}, {L"a", L"1"}});
    data.addObjectToArray(L"list", {});
    data.addStringToArray(L"names", L"x");
    data.addStringToArray(L"names", L"y");
    EXPECT_EQ(data.toString(),
              L"{\"empty\":[],\"list\":[{\"a\":\"1\",\"b\":\"2\"}],\"names\":[\"x\",\"y\"]}");
}

// Root records turn the whole value into a JSON array, skipping empty ones. A setMember afterwards
// makes toString throw JsonCpp's LogicError instead of writing output.
TEST(CJsonCppData, RootRecordsMakeAnArrayAndMixingThrows) {
    CJsonCppData root;
    root.addRootObject({{L"k", L"v"}});
    root.addRootObject({});
    root.addRootObject({{L"k", L"w"}});
    EXPECT_EQ(root.toString(), L"[{\"k\":\"v\"},{\"k\":\"w\"}]");
    root.setMember(L"m", L"x");
    EXPECT_THROW(root.toString(), Json::LogicError);
}

// Signed out, a non-empty squrl becomes the page and no record is made. Signed in with squrl
// empty, the record holds the page URL, plus u_id only when the id is non-empty.
TEST(FeedbackLink, SignedInUsersGoThroughTheLoginRecord) {
    const struct {
        std::wstring squrl;
        bool signedIn;
        std::wstring userId;
        std::wstring page, record;
    } cases[] = {
        {L"", false, L"", L"https://c/community", L""},
        {L"https://s/q", false, L"9", L"https://s/q", L""},
        {L"", true, L"9", L"https://c/community",
         L"{\"u_id\":\"9\",\"url\":\"https://c/community\"}"},
        {L"", true, L"", L"https://c/community", L"{\"url\":\"https://c/community\"}"},
    };
    for (const auto& c : cases) {
        const FeedbackRequest r =
            MakeFeedbackRequest(c.squrl, L"https://c/community", c.signedIn, c.userId);
        EXPECT_EQ(r.page, c.page);
        EXPECT_EQ(r.loginRecord, c.record);
    }
}

}  // namespace
