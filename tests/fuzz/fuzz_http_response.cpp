// HTTP responses from a server: the first byte picks the reader (the
// general request's response, a download into a file, the raw GET), the rest
// is what the server sends before it closes. Nothing may crash, and no
// reader may wait once the data has ended. The texts helpers read the same
// bytes as a status line, a header and a redirection.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "library/foundation/vector.h"
#include "library/online/http_client.h"
#include "library/online/http_download.h"
#include "library/online/http_text.h"
#include "library/online/ip_socket.h"

namespace {

// What the server may send in one input; the socket buffer holds it whole.
constexpr size_t kLargestResponse = 65536;

const std::string& DownloadFolder() {
    static const std::string folder = [] {
        char pattern[] = "/tmp/zephon-fuzz-http-XXXXXX";
        const char* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    return folder;
}

void ReadTexts(const std::string& text) {
    LHTTPGetReturnCode(text.c_str());
    int status = 0;
    LHTTPParseStatusLine(text.c_str(), status);
    LHTTPGetDownloadStatusCode(text.c_str());
    size_t length = 0;
    LHTTPParseContentLength(length, text.c_str());
    bool isHeader = false;
    unsigned long long downloadLength = 0;
    LHTTPParseDownloadContentLength(text.c_str(), isHeader, downloadLength);
    LHTTPGetLocationValue(text.c_str());
    LStringLongTemplate<char> target;
    LHTTPResolveRedirection(target, "http://host.test/a/b", text.c_str());
    char parent[260];
    LHTTPGetURLParent(parent, text.c_str());
    char host[260];
    char path[1024];
    ProcessHTTPSplitHost(text.c_str(), host, path, sizeof path);
    char name[64];
    LHTTPEscapeFormFileName(name, sizeof name, text.c_str());
    LHTTPIsRequestWord(text.c_str());
    LHTTPAreExtraHeadersValid(text.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > kLargestResponse + 1) return 0;
    const uint8_t mode = data[0] % 3;
    const char* response = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    ReadTexts(std::string(response, length));

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 0;
    const int buffer = int(2 * kLargestResponse);
    setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    if (length != 0 && send(pair[1], response, length, MSG_NOSIGNAL) != ssize_t(length)) abort();
    shutdown(pair[1], SHUT_WR);

    LIPSocketTCP socket;
    socket.Attach(pair[0]);
    LProcessInterfaceVoid iface;
    if (mode == 0) {
        int status = 0;
        LVector<unsigned char> body;
        ProcessHTTPReceiveResponseTemplated(iface, socket, status, body, 1000);
    } else if (mode == 1) {
        const std::string file = DownloadFolder() + "/target";
        // Not followed: a redirection would connect elsewhere.
        ProcessHTTPDownloadFile(iface, socket, "http://host.test/file", file.c_str(), false);
        unlink(file.c_str());
    } else {
        char text[2048];
        if (ProcessHTTPGet(iface, socket, "host.test", "/v", text, sizeof text, 1000) == 0 &&
            strlen(text) > length) {
            abort();
        }
    }
    close(pair[1]);
    return 0;
}
