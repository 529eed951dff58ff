// The HTTP client against a server on the loopback interface: what goes on
// the wire, how failures read, and the safety limits.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <map>
#include <string>
#include <thread>

#include "base/DebugSink.h"
#include "base/Text.h"
#include "net/CCurlHttpBase.h"
#include "net/CCurlHttpPost.h"
#include "net/UrlCoding.h"
#include "tests/net/LoopbackServer.h"
#include "tests/net/SelfSignedCert.h"
#include "tests/platform/TestEnv.h"

using loopback::Ok;
using loopback::Reply;
using loopback::Request;
using loopback::Server;

namespace {

// Shorthand for assertion messages, so a failed request prints the client's last error text.
std::wstring Error(CCurlHttpBase& http) { return http.GetLastErrorText(); }

// Spaces become "+", raw non-ASCII bytes become uppercase %XX, and valid escapes are kept. A "%"
// with fewer than two hex digits after it is escaped itself: "x%4" has one digit, so the "%" turns
// into "%25" and the result is "x%254".
TEST(UrlCoding, NormalizeUrlCases) {
    // These are the same three bytes the first case writes as %E4%B8%AD, so raw input and
    // pre-escaped input must normalize to the same text.
    const std::string zhong = "\xE4\xB8\xAD";  // one Chinese character in UTF-8
    const struct {
        std::string in, out;
    } cases[] = {
        {"http://h/a b/c?q=%E4%B8%AD", "http://h/a+b/c?q=%E4%B8%AD"},
        {"http://h/a b/c?q=" + zhong, "http://h/a+b/c?q=%E4%B8%AD"},
        {"http://h/%41%20x", "http://h/%41+x"},
        // A "%" that starts no escape is itself escaped when the URL is encoded.
        {"http://h/x%", "http://h/x%25"},
        {"http://h/x%4", "http://h/x%254"},
        {"http://h/p?a=1&b=2+3", "http://h/p?a=1&b=2+3"},
        {"http://h/%2F%3d%0d%0a",
         "http://h/%2F%3d%0D%0A"},  // reserved escapes stay, CR LF re-escaped
        {"http://h/<\"'>", "http://h/%3C%22%27%3E"},
        // An escaped "%" stays one: never decoded into the start of a new escape.
        {"http://h/?v=100%2541", "http://h/?v=100%2541"},
    };
    // The input is streamed after a failure so the failing case can be identified.
    for (const auto& c : cases) EXPECT_EQ(NormalizeUrl(c.in), c.out) << c.in;
}

// The map sorts its keys, so "a" comes first whatever the insertion order. With the flag false,
// values are joined raw. With true, "/", "&", "=", CR and LF are escaped and spaces become "+". An
// empty map gives an empty string with no separator.
TEST(UrlCoding, BuildQueryAndEncode) {
    const std::map<std::string, std::string> pairs{{"b", "x&y=z\r\nw"}, {"a", "1 2/3"}};
    EXPECT_EQ(BuildQuery(pairs, false), "a=1 2/3&b=x&y=z\r\nw");
    EXPECT_EQ(BuildQuery(pairs, true), "a=1+2%2F3&b=x%26y%3Dz%0D%0Aw");
    EXPECT_EQ(BuildQuery({}, true), "");
    EXPECT_EQ(UrlEncode("a/b?c", true), "a/b?c");
    EXPECT_EQ(UrlEncode("\xFF", false), "%FF");
}

// The scheme test ignores case and accepts narrow and wide strings. A scheme without "//"
// ("http:x"), other schemes, empty text and a relative path are all refused.
TEST(UrlCoding, OnlyHttpAddresses) {
    EXPECT_TRUE(IsHttpAddress(std::string("http://x/")));
    EXPECT_TRUE(IsHttpAddress(std::wstring(L"HTTPS://x/")));
    for (const char* bad :
         {"file:///etc/passwd", "ftp://x/", "javascript:alert(1)", "http:x", "", "/relative"})
        EXPECT_FALSE(IsHttpAddress(std::string(bad))) << bad;
}

// The CA file path is the second argument (empty means the system store, as the certificate test
// shows). The transfer time limit in milliseconds is the fourth, and the last turns on the verbose
// trace.
TEST(CCurlHttpBase, GetSendsNormalizedUrlAndDefaultHeaders) {
    Server server([](const Request&) { return Ok("hello"); });
    // The raw space and UTF-8 character in the path go through URL normalization, so the server
    // sees the escaped target checked below.
    CCurlHttpBase http(server.url("/a b/c?q=\xE4\xB8\xAD"), "", 2000, 5000, false);
    ASSERT_TRUE(http.request()) << Error(http);
    // responseData is read as a C string, so the body buffer ends with a NUL. responseLength
    // counts the 5 bytes without it.
    EXPECT_STREQ(http.responseData(), "hello");
    EXPECT_EQ(http.responseLength(), 5u);
    EXPECT_EQ(http.responseCode(), 200);
    EXPECT_TRUE(http.succeeded());
    EXPECT_FALSE(http.isBusy());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/a+b/c?q=%E4%B8%AD");
    const std::string& head = requests[0].head;
    // The leading "\r\n" in both searches anchors each header at the start of a line. Comparing
    // the two positions requires Accept to be sent before User-Agent.
    const auto accept = head.find(
        "\r\nAccept: text/html,application/xhtml+xml,application/"
        "xml;q=0.9,image/webp,image/apng,*/*;q=0.8\r\n");
    const auto agent = head.find("\r\nUser-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64)");
    EXPECT_NE(accept, std::string::npos) << head;
    EXPECT_NE(agent, std::string::npos) << head;
    EXPECT_LT(accept, agent);
}

// The body is built unencoded, so its raw "&", "=" and CR LF must reach the server byte for byte.
// The UTF-8 reply also comes back through responseBody unchanged.
TEST(CCurlHttpPost, BodyTravelsUnchangedAsAForm) {
    Server server([](const Request&) { return Ok("\xE6\x94\xB6\xE5\x88\xB0"); });
    CCurlHttpPost http(server.url("/DoLoadLog.php"), "", 0, 5000, false);
    const std::string body = BuildQuery({{"exception", "a&b=c\r\nd"}, {"uid", "7"}}, false);
    http.setPostFields(body);
    ASSERT_TRUE(http.request()) << Error(http);
    EXPECT_EQ(http.responseBody(), "\xE6\x94\xB6\xE5\x88\xB0");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "exception=a&b=c\r\nd&uid=7");
    EXPECT_NE(requests[0].head.find("Content-Type: application/x-www-form-urlencoded"),
              std::string::npos);
}

// n counts requests on the server thread. The first body is longer than the second, so any
// leftover tail of the first body would show up in the second.
TEST(CCurlHttpBase, OneObjectServesRequestsInARow) {
    int n = 0;
    Server server([&n](const Request&) { return Ok(++n == 1 ? "first-longer" : "second"); });
    CCurlHttpBase http(server.url("/"), "", 0, 5000, false);
    ASSERT_TRUE(http.request());
    EXPECT_EQ(http.responseBody(), "first-longer");
    ASSERT_TRUE(http.request());
    EXPECT_EQ(http.responseBody(), "second");  // the body starts afresh
    // A refused connection on loopback fails at once, giving a fixed error without waiting for a
    // time limit.
    http.setUrl("http://127.0.0.1:1/");        // nothing listens on port 1
    EXPECT_FALSE(http.request());
    EXPECT_FALSE(http.succeeded());
    EXPECT_EQ(Error(http), L"Couldn't connect to server");
    // After a failure the same object can be pointed at a working address again.
    http.setUrl(server.url("/again"));
    ASSERT_TRUE(http.request());
    EXPECT_EQ(Error(http), L"");  // a new transfer clears the old error
}

// Each case pairs a server reply with a client time limit. It expects libcurl's message and
// whatever body bytes arrived before the failure.
TEST(CCurlHttpBase, TransferFailuresReadAsLibcurlTexts) {
    const struct {
        const char* name;
        Reply reply;
        int32_t timeoutMs;
        const wchar_t* error;
        const char* partialBody;
    } cases[] = {
        {"slow server", {Ok("late").bytes, 1500}, 300, L"Timeout was reached", ""},
        {"closes early",
         {"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789", 0},
         5000,
         L"Transferred a partial file",
         "0123456789"},
        // A reply without a status line would be HTTP/0.9, which is not spoken.
        {"not HTTP", {"garbage\r\n\r\n", 0}, 5000, L"Unsupported protocol", ""},
    };
    // In the slow case the reply is held 1500 ms against a 300 ms limit. In the early close only
    // 10 of the 100 announced bytes arrive.
    for (const auto& c : cases) {
        // The server is rebuilt for each case, so replies and recorded requests never carry over
        // between cases.
        Server server([&](const Request&) { return c.reply; });
        CCurlHttpBase http(server.url("/"), "", 1000, c.timeoutMs, false);
        EXPECT_FALSE(http.request()) << c.name;
        EXPECT_EQ(Error(http), c.error) << c.name;
        EXPECT_EQ(http.responseBody(), c.partialBody) << c.name;  // what arrived stays
    }
}

// A download the user no longer wants (its control went away) ends when
// asked, even while the server sends nothing, not at its time limit.
TEST(CCurlHttpBase, StopFlagEndsASilentTransfer) {
    // The server thread sets the promise once the request has been received. The stop flag is
    // therefore raised only after the transfer is under way.
    std::promise<void> arrived;
    Server server([&](const Request&) {
        arrived.set_value();
        // The reply is held for 60 s, well inside the 120 s client limit, so only the stop flag
        // can end the transfer quickly.
        return Reply{Ok("late").bytes, 60000};
    });
    std::atomic<bool> stop{false};
    CCurlHttpBase http(server.url("/"), "", 1000, 120000, false);
    // The flag is read during the transfer, as the callback abort message shows, so stop must
    // outlive the request.
    http.setStopFlag(&stop);
    bool ok = true;
    // request blocks, so it runs on its own thread while the main thread waits and then raises the
    // flag. join makes sure the write to ok is finished before ok is read.
    std::thread client([&] { ok = http.request(); });
    arrived.get_future().wait();
    stop = true;
    client.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(Error(http), L"Operation was aborted by an application callback");
}

TEST(CCurlHttpBase, BodyOverTheCapEndsTheTransfer) {
    const std::string big(5000, 'x');
    // Announced length over the cap, and an unannounced (chunked) body that
    // grows past it.
    const std::string chunked =
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1388\r\n" + big + "\r\n0\r\n\r\n";
    for (const std::string& reply : {Ok(big).bytes, chunked}) {
        Server server([&](const Request&) { return Reply{reply, 0}; });
        CCurlHttpBase http(server.url("/"), "", 0, 5000, false);
        http.setMaxBodyBytes(1000);
        EXPECT_FALSE(http.request());
        const std::wstring error = Error(http);
        // rfind at position 0 is a prefix test. The error must start with the cap message naming
        // 1000 bytes and the write callback, and it may carry more text after that.
        EXPECT_EQ(error.rfind(L"Error:响应数据超过上限(1000字节),CCurlHttpBase::onWrite\r\n", 0),
                  0u)
            << error;
        // No more than the cap is kept of what arrived before the transfer was cut.
        EXPECT_LE(http.responseLength(), 1000u);
        http.setMaxBodyBytes(0);  // back to the default, which takes it
        // The same object then succeeds, so neither the cap nor its error sticks to later
        // requests.
        EXPECT_TRUE(http.request()) << Error(http);
        EXPECT_EQ(http.responseLength(), big.size());
    }
}

TEST(CCurlHttpBase, OnlyHttpAndHttpsEvenThroughRedirects) {
    TempFolder folder;
    // The file has known text, so any read of it through the client would show that text in the
    // body.
    WriteBytes(folder / "secret.txt", "local file content");
    const std::string fileUrl = "file://" + (folder / "secret.txt").string();
    Server server(
        [&](const Request&) { return Ok("moved", "302 Found", "Location: " + fileUrl + "\r\n"); });
    CCurlHttpBase http(server.url("/"), "", 0, 5000, false);
    // Not followed by default: the redirect's own reply is the result.
    ASSERT_TRUE(http.request());
    EXPECT_EQ(http.responseCode(), 302);
    EXPECT_EQ(http.responseBody(), "moved");
    // Followed on request, but never into another protocol.
    http.setFollowRedirects(true);
    EXPECT_FALSE(http.request());
    EXPECT_EQ(http.responseBody().find("local file content"), std::string::npos);
    EXPECT_NE(Error(http).find(L"Unsupported protocol"), std::wstring::npos) << Error(http);
    // And never as the first address either.
    http.setUrl(fileUrl);
    EXPECT_FALSE(http.request());
    EXPECT_EQ(http.responseBody(), "");
}

TEST(CCurlHttpBase, FollowsHttpRedirectsWhenAsked) {
    Server server([](const Request& r) {
        // The relative Location "/new" is resolved against the server's own address.
        if (r.target == "/old") return Ok("", "301 Moved Permanently", "Location: /new\r\n");
        return Ok("arrived");
    });
    CCurlHttpBase http(server.url("/old"), "", 0, 5000, false);
    http.setFollowRedirects(true);
    ASSERT_TRUE(http.request()) << Error(http);
    EXPECT_EQ(http.responseBody(), "arrived");
}

TEST(CCurlHttpBase, SecondRequestWhileOneRunsIsRefused) {
    // The 800 ms delay keeps the first transfer busy long enough for the main thread to try a
    // second one.
    Server server([](const Request&) { return Reply{Ok("slow").bytes, 800}; });
    CCurlHttpBase http(server.url("/"), "", 0, 5000, false);
    bool firstOk = false;
    std::thread first([&] { firstOk = http.request(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls isBusy every 5 ms for up to 5 s, since the thread start gives no other signal. The
    // ASSERT stops the test if the first request never got going.
    while (!http.isBusy() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(http.isBusy());
    EXPECT_FALSE(http.request());  // no transfer, and not reported as a success
    first.join();
    EXPECT_TRUE(firstOk);
    EXPECT_EQ(http.responseBody(), "slow");
    // Only one request reached the server, so the refused call sent nothing and did not replace
    // the first body.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(CCurlHttpBase, VerboseTraceGoesToTheDebugSink) {
    Server server([](const Request&) { return Ok("x"); });
    std::wstring trace;
    // The capture collects every piece written to the debug sink while it is set. It is cleared
    // before trace is checked, so later output never reaches this local string.
    SetDebugCapture([&](const std::wstring& piece) { trace += piece; });
    CCurlHttpBase http(server.url("/traced"), "", 0, 5000, true);
    EXPECT_TRUE(http.request());
    SetDebugCapture({});
    // Only the presence of the request line with its prefix is checked, so the rest of the trace
    // may change freely.
    EXPECT_NE(trace.find(L"Type:2,GET /traced HTTP/1.1"), std::wstring::npos) << trace;
}

TEST(CCurlHttpBase, SelfSignedCertificateNeedsItsCaFile) {
    selfsigned::Certificate cert;
    TempFolder folder;
    const std::string caPath = (folder / "ca.pem").string();
    // The certificate is written as PEM so it can serve as a CA file, while the server uses the
    // same certificate for TLS.
    ASSERT_TRUE(cert.WritePem(caPath));
    Server server([](const Request&) { return Ok("secure"); }, cert.serverContext());

    // With an empty CA path the system store is used, which lacks the test certificate. The
    // handshake fails with a certificate error and no body.
    CCurlHttpBase refused(server.url("/"), "", 2000, 5000, false);  // the system's store
    EXPECT_FALSE(refused.request());
    EXPECT_NE(Error(refused).find(L"certificate"), std::wstring::npos) << Error(refused);
    EXPECT_EQ(refused.responseBody(), "");

    CCurlHttpBase accepted(server.url("/"), caPath, 2000, 5000, false);
    ASSERT_TRUE(accepted.request()) << Error(accepted);
    EXPECT_EQ(accepted.responseBody(), "secure");
}

}  // namespace
