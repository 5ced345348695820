/*
 * Tests the HTTP client in three layers. First come table tests of the pure text helpers: URL
 * splitting, status lines, content lengths, redirect resolution, request-word and header checks,
 * and form file name escaping. Then whole requests run against a LoopbackServer, which plays
 * scripted answers and records the exact bytes it read. Last come file downloads, which must
 * replace the target only with a complete body and leave no temporary file behind. In the
 * expectations, 0 is success, 2 a failure and 1 a stop. A TrustTestAuthority lives around every
 * TLS exchange, so the client accepts the test server.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/online/http_client.h"
#include "library/online/http_download.h"
#include "library/online/http_text.h"
#include "tests/library/online/loopback_server.h"
#include "tests/library/online/online_test_support.h"

namespace {

using loopback::Exchange;
using loopback::LoopbackServer;
using loopback::ServerOptions;
using online_test::ReadFile;
using online_test::ShortTimeOuts;
using online_test::TemporaryFolder;
using online_test::TestInterface;
using online_test::TrustTestAuthority;
using online_test::WriteFile;

// Options for a TLS loopback server, with every other field left at its default.
ServerOptions Tls() {
    ServerOptions options;
    options.tls = true;
    return options;
}

// Builds the string from GetSize, so the response bytes need no terminator.
std::string Text(const LVector<unsigned char>& bytes) {
    return std::string(reinterpret_cast<const char*>(bytes.get()), bytes.GetSize());
}

// --- The texts. ---

TEST(HttpText, UrlsSplitIntoHostAndPath) {
    struct Case {
        const char* url;
        const char* host;
        const char* path;
    };
    // The host keeps its port, and the path keeps its query. A URL without a path yields an empty
    // path, and one without a scheme still splits. Anything up to a double slash is dropped.
    const Case cases[] = {
        {"http://example.test/a/b?x=1", "example.test", "/a/b?x=1"},
        {"https://example.test:8080/", "example.test:8080", "/"},
        {"http://example.test:8080", "example.test:8080", ""},
        {"example.test/path", "example.test", "/path"},
        {"garbage//host.test/p", "host.test", "/p"},
    };
    for (const Case& c : cases) {
        char host[260];
        char path[1024];
        ProcessHTTPSplitHost(c.url, host, path, sizeof path);
        EXPECT_STREQ(host, c.host) << c.url;
        EXPECT_STREQ(path, c.path) << c.url;
    }
    // Truncation: an 8-byte path buffer holds "/a-long" (7 characters) plus the terminator. The
    // host buffer is not passed with a size, so a 300-character host is cut to 259 characters to
    // fit the 260 bytes.
    char host[260];
    char path[8];
    ProcessHTTPSplitHost("http://h.test/a-long-path", host, path, sizeof path);
    EXPECT_STREQ(path, "/a-long");
    const std::string longHost = "http://" + std::string(300, 'h') + "/p";
    ProcessHTTPSplitHost(longHost.c_str(), host, path, sizeof path);
    EXPECT_EQ(strlen(host), 259u);
}

TEST(HttpText, StatusCodesOfTheThreeReadings) {
    struct Case {
        const char* line;
        int returnCode;
        bool parsed;
        int status;
        int download;
    };
    // LHTTPGetReturnCode and LHTTPParseStatusLine accept only an upper-case HTTP/1.x line that
    // carries a code; the reason text may be missing. The download reader still takes the
    // lower-case line (301). It gives 0 for HTTP/2 or for a line with no code, and -1 for a line
    // that is not HTTP or is empty.
    const Case cases[] = {
        {"HTTP/1.1 200 OK", 200, true, 200, 200},
        {"HTTP/1.0 404 Not Found", 404, true, 404, 404},
        {"HTTP/1.0 302", 302, true, 302, 302},
        {"http/1.0 301 Moved", 0, false, 0, 301},
        {"HTTP/2 200 OK", 0, false, 0, 0},
        {"ICY 200 OK", 0, false, 0, -1},
        {"HTTP/1.0", 0, false, 0, 0},
        {"", 0, false, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LHTTPGetReturnCode(c.line), c.returnCode) << c.line;
        int status = 0;
        EXPECT_EQ(LHTTPParseStatusLine(c.line, status), c.parsed) << c.line;
        if (c.parsed) {
            EXPECT_EQ(status, c.status) << c.line;
        }
        EXPECT_EQ(LHTTPGetDownloadStatusCode(c.line), c.download) << c.line;
    }
}

TEST(HttpText, ContentLengthsOfRequestsAndDownloads) {
    struct Case {
        const char* line;
        bool parsed;
        size_t length;
        bool downloadHeader;
        bool downloadValid;
        unsigned long long downloadLength;
    };
    // The request parser matches the exact-case name and skips any spaces. On failure it resets
    // the length to 0, which the 77 primed below reveals. The download parser separately reports
    // whether the header was seen and whether its value is valid. It rejects negative lengths and
    // lengths beyond 4 GiB, which the request parser accepts. It reads "x" as a valid 0.
    const Case cases[] = {
        {"Content-Length:   1234", true, 1234, true, true, 1234},
        {"Content-Length: 1234", true, 1234, true, true, 1234},
        {"Content-Length: 0", true, 0, true, true, 0},
        {"content-length: 5", false, 0, false, false, 0},
        {"Content-Type: text/plain", false, 0, false, false, 0},
        {"Content-Length: -5", false, 0, true, false, 0},
        {"Content-Length: 99999999999", true, 99999999999ull, true, false, 0},
        {"Content-Length: x", false, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        size_t length = 77;
        EXPECT_EQ(LHTTPParseContentLength(length, c.line), c.parsed) << c.line;
        EXPECT_EQ(length, c.parsed ? c.length : 0u) << c.line;
        bool header = false;
        unsigned long long downloadLength = 0;
        EXPECT_EQ(LHTTPParseDownloadContentLength(c.line, header, downloadLength), c.downloadValid) << c.line;
        EXPECT_EQ(header, c.downloadHeader) << c.line;
        if (c.downloadValid) {
            EXPECT_EQ(downloadLength, c.downloadLength) << c.line;
        }
    }
    // The Location lookup ignores case and skips spaces, but a header that merely ends in Location
    // does not match.
    EXPECT_STREQ(LHTTPGetLocationValue("LOCATION:   /x"), "/x");
    EXPECT_EQ(LHTTPGetLocationValue("Content-Location: /x"), nullptr);
}

TEST(HttpText, RedirectionsResolveAgainstTheRequest) {
    struct Case {
        const char* url;
        const char* location;
        bool resolved;
        const char* target;
    };
    // An absolute location is taken as given, and "/" restarts at the host while keeping its port.
    // A bare relative name is appended to the whole request path, as if that path were a folder.
    // "../" climbs one segment and "./" adds none. Climbing past the root leaves just "/x" with no
    // host, and a URL with no host cannot be resolved.
    const Case cases[] = {
        {"http://h.test/a/b", "https://o.test/x", true, "https://o.test/x"},
        {"http://h.test/a/b", "/root/x", true, "http://h.test/root/x"},
        {"http://h.test:81/a/b", "x", true, "http://h.test:81/a/b/x"},
        {"http://h.test/a/b", "../x", true, "http://h.test/a/x"},
        {"http://h.test/a/b", "./x", true, "http://h.test/a/b/x"},
        {"http://h.test/a/b", "../../../x", true, "/x"},
        {"http://", "/x", false, ""},
    };
    for (const Case& c : cases) {
        LStringLongTemplate<char> target;
        EXPECT_EQ(LHTTPResolveRedirection(target, c.url, c.location), c.resolved) << c.url << " " << c.location;
        if (c.resolved) {
            EXPECT_STREQ(target.c_str(), c.target) << c.url << " " << c.location;
        }
    }
}

TEST(HttpText, ParentsOfUrls) {
    struct Case {
        const char* url;
        bool result;
        const char* parent;
    };
    // The trailing slash and the last segment are dropped, and a bare host has an empty parent.
    // The output is primed with "unchanged" to show it is written even when the result is false.
    const Case cases[] = {
        {"http://h.test/a/b", true, "http://h.test/a"},
        {"http://h.test/a/b/", true, "http://h.test/a"},
        {"http://h.test/a", true, "http://h.test"},
        {"http://h.test", true, ""},
        {"http://", false, ""},
        {"nothing", true, ""},
    };
    for (const Case& c : cases) {
        char parent[260] = "unchanged";
        EXPECT_EQ(LHTTPGetURLParent(parent, c.url), c.result) << c.url;
        EXPECT_STREQ(parent, c.parent) << c.url;
    }
}

TEST(HttpText, NothingOutsideCanReshapeARequest) {
    // Request words may contain only visible characters, so space, CR, LF, tab and DEL are
    // rejected; an empty word passes. Extra headers are lines joined only by CRLF, and a tab
    // inside a value is allowed. Rejected are a trailing CRLF, an empty line, a bare CR or LF,
    // other control bytes and a leading CRLF.
    for (const char* word : {"/path?q=1", "GET", "host.test:80", ""}) EXPECT_TRUE(LHTTPIsRequestWord(word)) << word;
    for (const char* word : {"/a b", "/a\r\nX: 1", "GET\n", "h\t", "\x7f"}) EXPECT_FALSE(LHTTPIsRequestWord(word));
    for (const char* headers : {"", "X-One: 1", "X-One: 1\r\nX-Two: 2", "X-Tab:\t1"}) {
        EXPECT_TRUE(LHTTPAreExtraHeadersValid(headers)) << headers;
    }
    for (const char* headers : {"X: 1\r\n", "X: 1\r\n\r\nY: 2", "X: 1\nY: 2", "X: 1\rY: 2", "X: \x01", "\r\nX: 1"}) {
        EXPECT_FALSE(LHTTPAreExtraHeadersValid(headers)) << headers;
    }
    // The quote, CR and LF are percent-encoded with upper-case hex. Truncation never splits an
    // escape: 6 bytes hold "ab%22" plus the terminator, while 5 bytes cannot hold the escape, so
    // the name stops at "ab".
    char name[64];
    LHTTPEscapeFormFileName(name, sizeof name, "a\"\r\nX-Evil: 1");
    EXPECT_STREQ(name, "a%22%0D%0AX-Evil: 1");
    LHTTPEscapeFormFileName(name, 6, "ab\"c");
    EXPECT_STREQ(name, "ab%22");
    LHTTPEscapeFormFileName(name, 5, "ab\"c");
    EXPECT_STREQ(name, "ab");
}

// --- Whole requests against a loopback server. ---

struct RequestCase {
    const char* what;
    bool tls;
    // The raw bytes the server sends back, with no framing added.
    std::string response;
    // Runs the entry against the server's URL; checks what it returned.
    std::function<void(const LoopbackServer&)> run;
    // The bytes the server must have read, with "{host}" for its host part.
    std::string request;
};

// Replaces every "{host}", since a request may name the host more than once.
std::string WithHost(std::string text, const std::string& host) {
    const std::string mark = "{host}";
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) text.replace(at, mark.size(), host);
    return text;
}

// Each case starts a fresh server with one scripted answer, runs its entry, and compares the one
// request read, byte for byte. Every request is HTTP/1.0 and carries a Host header.
TEST(HttpRequest, EachEntrySendsItsRequestByteForByte) {
    const std::string boundary = kLHTTPFormBoundary;
    TemporaryFolder folder;
    WriteFile(folder.Path("upload.txt"), "DATA");
    WriteFile(folder.Path("empty.txt"), "");
    // The file name shown here is the escaped form checked in NothingOutsideCanReshapeARequest.
    const std::string partHead = "--" + boundary +
                                 "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a%22%0D%0AX-Evil: "
                                 "1\"\r\nContent-Type: text/plain\r\n\r\n";
    const std::string emptyPartHead =
        "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"e\"\r\nContent-Type: "
        "application/octet-stream\r\n\r\n";
    const std::vector<RequestCase> cases = {
        {"GET, the raw response", false, "HTTP/1.0 200 OK\r\nX: y\r\n\r\nbody",
         [](const LoopbackServer& server) {
             TestInterface iface;
             char buffer[2048];
             // A plain GET returns the whole raw response, headers included.
             ASSERT_EQ(ProcessHTTPGet(iface, server.Url("/a/b?x=1").c_str(), buffer, sizeof buffer, 5000), 0);
             EXPECT_STREQ(buffer, "HTTP/1.0 200 OK\r\nX: y\r\n\r\nbody");
         },
         "GET /a/b?x=1 HTTP/1.0\r\nHost: {host}\r\n\r\n"},
        {"GET without a path", false, "HTTP/1.0 200 OK\r\n\r\n",
         [](const LoopbackServer& server) {
             TestInterface iface;
             char buffer[64];
             // An empty path is sent as is, which leaves two spaces in the request line.
             EXPECT_EQ(ProcessHTTPGet(iface, server.Url("").c_str(), buffer, sizeof buffer, 5000), 0);
         },
         "GET  HTTP/1.0\r\nHost: {host}\r\n\r\n"},
        {"GET into a small buffer", false, std::string(3000, 'r'),
         [](const LoopbackServer& server) {
             TestInterface iface;
             char buffer[2048];
             // A 3000-byte answer is cut to 2047 characters plus the terminator, and the call
             // still returns 0.
             EXPECT_EQ(ProcessHTTPGet(iface, server.Url("/big").c_str(), buffer, sizeof buffer, 5000), 0);
             EXPECT_EQ(strlen(buffer), 2047u);
         },
         "GET /big HTTP/1.0\r\nHost: {host}\r\n\r\n"},
        {"GET over TLS", true, "HTTP/1.0 200 OK\r\n\r\nsecure",
         [](const LoopbackServer& server) {
             TestInterface iface;
             char buffer[2048];
             ASSERT_EQ(ProcessHTTPSGet(iface, server.Url("/s").c_str(), buffer, sizeof buffer, 5000), 0);
             EXPECT_STREQ(buffer, "HTTP/1.0 200 OK\r\n\r\nsecure");
         },
         "GET /s HTTP/1.0\r\nHost: {host}\r\n\r\n"},
        {"form post", false, "",
         [](const LoopbackServer& server) {
             TestInterface iface;
             // The body goes out exactly as given, with its length 9. An empty answer still counts
             // as success.
             EXPECT_EQ(ProcessHTTPPostForm(iface, server.Url("/form").c_str(), "a=1&b=%20", 5000), 0);
         },
         "POST /form HTTP/1.0\r\nHost: {host}\r\nContent-Type: application/x-www-form-urlencoded\r\n"
         "Content-Length: 9\r\n\r\na=1&b=%20"},
        {"general request with headers and a body", true,
         "HTTP/1.1 201 Created\r\nServer: x\r\nContent-Length: 5\r\n\r\nhello and more",
         [](const LoopbackServer& server) {
             TestInterface iface;
             int status = 0;
             LVector<unsigned char> response;
             const unsigned char body[] = {'a', 'b', 'c'};
             // The extra headers follow Content-Length, and the body is read only up to the
             // answer's Content-Length of 5, so the trailing " and more" is dropped.
             ASSERT_EQ(ProcessHTTPSRequest(iface, "PUT", server.Url("/r").c_str(), "X-One: 1\r\nX-Two: 2", body, 3,
                                           status, response, 5000, 5000),
                       0);
             EXPECT_EQ(status, 201);
             EXPECT_EQ(Text(response), "hello");
         },
         "PUT /r HTTP/1.0\r\nHost: {host}\r\nContent-Length: 3\r\nX-One: 1\r\nX-Two: 2\r\n\r\nabc"},
        {"general request without length in the answer", true, "HTTP/1.0 404 Not Found\r\n\r\nuntil the close",
         [](const LoopbackServer& server) {
             TestInterface iface;
             int status = 0;
             LVector<unsigned char> response;
             // Null headers and a null body still send "Content-Length: 0". With no length in the
             // answer, the body runs up to the close.
             ASSERT_EQ(ProcessHTTPSRequest(iface, "GET", server.Url("/r").c_str(), nullptr, nullptr, 0, status,
                                           response, 5000, 5000),
                       0);
             EXPECT_EQ(status, 404);
             EXPECT_EQ(Text(response), "until the close");
         },
         "GET /r HTTP/1.0\r\nHost: {host}\r\nContent-Length: 0\r\n\r\n"},
        {"file upload with a hostile file name", false, "HTTP/1.1 200 OK\r\n\r\n",
         [&folder](const LoopbackServer& server) {
             TestInterface iface;
             int status = 0;
             // The expected Content-Length is the part head, the 4 bytes of "DATA", the 4 of
             // "\r\n--", the boundary, and the 4 of "--\r\n". Progress must end at exactly 1.0.
             ASSERT_EQ(ProcessHTTPPostFileAsFormData(iface, server.Url("/up").c_str(),
                                                     folder.Path("upload.txt").c_str(), "a\"\r\nX-Evil: 1",
                                                     "text/plain", status, 5000),
                       0);
             EXPECT_EQ(status, 200);
             EXPECT_EQ(iface.progress.back(), 1.0);
         },
         "POST /up HTTP/1.0\r\nHost: {host}\r\nContent-Type: multipart/form-data; boundary=" + boundary +
             "\r\nContent-Length: " + std::to_string(partHead.size() + 4 + 4 + boundary.size() + 4) + "\r\n\r\n" +
             partHead + "DATA\r\n--" + boundary + "--\r\n"},
        {"upload of an empty file", false, "HTTP/1.0 500 Oops\r\n\r\n",
         [&folder](const LoopbackServer& server) {
             TestInterface iface;
             int status = 0;
             // With an empty file, the length is the head, plus the boundary, plus the 8 bytes of
             // "\r\n--" and "--\r\n". A 500 answer still returns 0, because the transfer itself
             // worked and the status is reported separately.
             ASSERT_EQ(ProcessHTTPPostFileAsFormData(iface, server.Url("/up").c_str(),
                                                     folder.Path("empty.txt").c_str(), "e",
                                                     "application/octet-stream", status, 5000),
                       0);
             EXPECT_EQ(status, 500);
         },
         "POST /up HTTP/1.0\r\nHost: {host}\r\nContent-Type: multipart/form-data; boundary=" + boundary +
             "\r\nContent-Length: " + std::to_string(emptyPartHead.size() + boundary.size() + 8) + "\r\n\r\n" +
             emptyPartHead + "\r\n--" + boundary + "--\r\n"},
    };
    // Kept for the whole loop, so every TLS case accepts the test server.
    TrustTestAuthority trust;
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.what);
        ServerOptions options;
        options.tls = c.tls;
        LoopbackServer server({Exchange::Answer(c.response)}, options);
        c.run(server);
        // The server may record the request after the client has returned, so the test waits
        // before reading Requests.
        ASSERT_TRUE(server.WaitForRequests(1));
        EXPECT_EQ(server.Requests().at(0), WithHost(c.request, server.Host()));
    }
}

TEST(HttpRequest, RequestsThatWouldChangeShapeAreNeverSent) {
    TrustTestAuthority trust;
    LoopbackServer server({Exchange::Answer("HTTP/1.0 200 OK\r\n\r\n"), Exchange::Answer("HTTP/1.0 200 OK\r\n\r\n"),
                           Exchange::Answer("HTTP/1.0 200 OK\r\n\r\n")},
                          Tls());
    struct Case {
        const char* method;
        std::string path;
        const char* headers;
    };
    // Each case would change the request's shape: CRLF in the path, a whole request line as the
    // method, or a blank line smuggling a second request in the headers.
    const Case cases[] = {
        {"GET", "/a\r\nX-Injected: 1", nullptr},
        {"GET /x HTTP/1.0\r\n", "/a", nullptr},
        {"GET", "/a", "X: 1\r\n\r\nGET /smuggled HTTP/1.0"},
    };
    for (const Case& c : cases) {
        TestInterface iface;
        int status = 0;
        LVector<unsigned char> response;
        EXPECT_EQ(ProcessHTTPSRequest(iface, c.method, server.Url(c.path).c_str(), c.headers, nullptr, 0, status,
                                      response, 2000, 2000),
                  2)
            << c.method << c.path;
    }
    // The server still records three connections, each with no bytes, so each check stopped the
    // request before any byte was sent.
    ASSERT_TRUE(server.WaitForRequests(3));
    for (const std::string& request : server.Requests()) EXPECT_EQ(request, "");
}

// A closed port makes both calls fail with 2. The plain GET empties its buffer, while the TLS GET
// leaves the old text in place.
TEST(HttpRequest, AFailedConnectEmptiesThePlainGetsBuffer) {
    TestInterface iface;
    char buffer[64] = "previous";
    const std::string url = "http://127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "/";
    EXPECT_EQ(ProcessHTTPGet(iface, url.c_str(), buffer, sizeof buffer, 1000), 2);
    EXPECT_STREQ(buffer, "");
    char kept[64] = "previous";
    const std::string secure = "https://127.0.0.1:" + std::to_string(loopback::ClosedPort()) + "/";
    EXPECT_EQ(ProcessHTTPSGet(iface, secure.c_str(), kept, sizeof kept, 1000), 2);
    EXPECT_STREQ(kept, "previous");
}

// --- Downloads. ---

struct DownloadCase {
    const char* what;
    std::vector<std::string> chunks;
    // How the server ends the exchange after its last chunk.
    Exchange::End end;
    LProcessResult result;
    // The target's bytes afterwards; "old" is what stood there before.
    std::string file;
};

// The body block time-out is shortened through ShortTimeOuts, so the silent cases end quickly.
// Only complete bodies replace "old". A lower-case length is ignored, so the body runs to the
// close. A length of 0 succeeds without waiting for a close. A short body, silence, a reset, a
// 404, an answer that is not HTTP, or a length beyond 4 GiB all fail and keep the old file.
TEST(HttpDownload, ABodyLandsOnlyWhenItIsWhole) {
    LHTTPTimeOuts timeOuts;
    timeOuts.downloadBodyBlock = 600;
    ShortTimeOuts shortened(timeOuts);
    const DownloadCase cases[] = {
        {"a known length", {"HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nhello"}, Exchange::End::Close, 0, "hello"},
        {"a length of 0", {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n"}, Exchange::End::Silence, 0, ""},
        {"no length, up to the close", {"HTTP/1.0 200 OK\r\n\r\nuntil ", "the close"}, Exchange::End::Close, 0,
         "until the close"},
        {"a lower-case length is no length",
         {"HTTP/1.0 200 OK\r\ncontent-length: 3\r\n\r\nabcdef"},
         Exchange::End::Close,
         0,
         "abcdef"},
        {"an early close of a known length",
         {"HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\nshort"},
         Exchange::End::Close,
         2,
         "old"},
        {"no length, then silence", {"HTTP/1.0 200 OK\r\n\r\npartial"}, Exchange::End::Silence, 2, "old"},
        {"no length, then a reset", {"HTTP/1.0 200 OK\r\n\r\npartial"}, Exchange::End::Reset, 2, "old"},
        {"not found", {"HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nnot"}, Exchange::End::Close, 2, "old"},
        {"no HTTP answer", {"SSH-2.0-OpenSSH\r\n"}, Exchange::End::Close, 2, "old"},
        {"a length beyond 4 GiB", {"HTTP/1.0 200 OK\r\nContent-Length: 5000000000\r\n\r\nx"}, Exchange::End::Close, 2,
         "old"},
    };
    for (const DownloadCase& c : cases) {
        SCOPED_TRACE(c.what);
        TemporaryFolder folder;
        const std::string target = folder.Path("target");
        WriteFile(target, "old");
        Exchange exchange;
        exchange.chunks = c.chunks;
        // Chunks arrive 50 ms apart, so the body comes in more than one read.
        exchange.chunkDelayMs = 50;
        exchange.end = c.end;
        LoopbackServer server({exchange});
        TestInterface iface;
        EXPECT_EQ(ProcessHTTPDownloadFile(iface, server.Url("/file").c_str(), target.c_str(), true), c.result);
        EXPECT_EQ(ReadFile(target), c.file);
        // No temporary file is left behind.
        EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});
    }
}

TEST(HttpDownload, AFailureBeforeTheBodyCreatesNoFile) {
    TemporaryFolder folder;
    LoopbackServer server({Exchange::Answer("HTTP/1.0 404 Not Found\r\n\r\n")});
    TestInterface iface;
    // The 404 comes before any body, so neither the target nor a temporary file is created.
    EXPECT_EQ(ProcessHTTPDownloadFile(iface, server.Url("/x").c_str(), folder.Path("target").c_str(), true), 2);
    EXPECT_TRUE(folder.Entries().empty());
}

TEST(HttpDownload, AStopHalfwayKeepsTheOldFile) {
    TemporaryFolder folder;
    const std::string target = folder.Path("target");
    WriteFile(target, "old");
    Exchange slow;
    slow.chunks = {"HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(20000, 'a'),
                   std::string(80000, 'b')};
    // The second chunk is held back 30000 ms, so the transfer stalls after 20000 of its 100000
    // bytes. The result 1 marks a stop, distinct from the 2 of a failure.
    slow.chunkDelayMs = 30000;
    LoopbackServer server({slow});
    TestInterface iface(400);
    EXPECT_EQ(ProcessHTTPDownloadFile(iface, server.Url("/big").c_str(), target.c_str(), true), 1);
    EXPECT_EQ(ReadFile(target), "old");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"target"});
    // The blocks that came were reported.
    ASSERT_GE(iface.progress.size(), 2u);
    EXPECT_GT(iface.progress.back(), 0.0);
    EXPECT_LT(iface.progress.back(), 1.0);
}

TEST(HttpDownload, OneRedirectionIsFollowed) {
    const std::string ok = "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nmoved!";
    const std::string again = "HTTP/1.0 301 Moved\r\nLocation: /third\r\n\r\n";
    struct Case {
        const char* what;
        // "{other}" stands for another server's address.
        std::string location;
        bool follow;
        bool redirectedAgain;
        LProcessResult result;
        const char* secondRequestPath;
    };
    // A relative location is answered by the same server as its second request, and resolves as in
    // RedirectionsResolveAgainstTheRequest: "next" from /dir/file gives /dir/file/next. An
    // absolute location goes to the other server, whose first request is checked. A second
    // redirection fails with 2, and with follow off the 301 itself fails after one connection.
    const Case cases[] = {
        {"a path from the root", "/moved", true, false, 0, "/moved"},
        {"a relative path", "next", true, false, 0, "/dir/file/next"},
        {"an absolute address", "{other}/absolute", true, false, 0, "/absolute"},
        {"a second redirection fails", "/again", true, true, 2, "/again"},
        {"not followed when not asked", "/moved", false, false, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string finalAnswer = c.redirectedAgain ? again : ok;
        LoopbackServer other({Exchange::Answer(finalAnswer)});
        const bool absolute = c.location.rfind("{other}", 0) == 0;
        // substr(7) strips the 7 characters of "{other}" and keeps the path.
        const std::string location = absolute ? other.Url(c.location.substr(7)) : c.location;
        std::vector<Exchange> script = {
            Exchange::Answer("HTTP/1.0 301 Moved Permanently\r\nServer: x\r\nLocation: " + location + "\r\n\r\n")};
        if (!absolute) script.push_back(Exchange::Answer(finalAnswer));
        LoopbackServer redirecting(script);
        const LoopbackServer& answering = absolute ? other : redirecting;
        TemporaryFolder folder;
        const std::string target = folder.Path("target");
        TestInterface iface;
        EXPECT_EQ(ProcessHTTPDownloadFile(iface, redirecting.Url("/dir/file").c_str(), target.c_str(), c.follow),
                  c.result);
        if (c.secondRequestPath != nullptr) {
            const size_t index = absolute ? 0 : 1;
            ASSERT_TRUE(answering.WaitForRequests(index + 1));
            EXPECT_EQ(answering.Requests().at(index), "GET " + std::string(c.secondRequestPath) +
                                                          " HTTP/1.0\r\nHost: " + answering.Host() + "\r\n\r\n");
        } else {
            EXPECT_EQ(redirecting.Connections(), 1);
        }
        // On failure the target must read as empty, so the body of the 301 is never written.
        EXPECT_EQ(ReadFile(target), c.result == 0 ? "moved!" : "");
    }
}

// A plain download may follow a redirect to TLS. The reverse is refused with 2 before the plain
// server is contacted, and the target keeps the "secret" written by the first half.
TEST(HttpDownload, APlainDownloadMayMoveToTlsButNeverBack) {
    TrustTestAuthority trust;
    TemporaryFolder folder;
    const std::string target = folder.Path("target");
    {
        LoopbackServer secure({Exchange::Answer("HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecret")}, Tls());
        LoopbackServer plain({Exchange::Answer("HTTP/1.0 302 Found\r\nLocation: " + secure.Url("/s") + "\r\n\r\n")});
        TestInterface iface;
        EXPECT_EQ(ProcessHTTPDownloadFile(iface, plain.Url("/p").c_str(), target.c_str(), true), 0);
        EXPECT_EQ(ReadFile(target), "secret");
    }
    LoopbackServer plain({Exchange::Answer("HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nclear")});
    LoopbackServer secure({Exchange::Answer("HTTP/1.0 302 Found\r\nLocation: " + plain.Url("/x") + "\r\n\r\n")},
                          Tls());
    TestInterface iface;
    EXPECT_EQ(ProcessHTTPSDownloadFile(iface, secure.Url("/s").c_str(), target.c_str(), true), 2);
    EXPECT_EQ(ReadFile(target), "secret");
    EXPECT_EQ(plain.Connections(), 0);
}

}  // namespace
