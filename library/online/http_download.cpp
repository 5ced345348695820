/*
 * Downloads a URL's body into a file over a plain or TLS socket. The two public entries take the
 * host from the URL, connect, and hand the socket to the templated ProcessHTTPDownloadFile. That
 * function sends a GET and reads the status line, then either follows one redirection or reads the
 * headers and the body into "<path>.download". ReadHeaders yields the Content-Length, if any, and
 * ReadBody copies the body in blocks while reporting progress. The target changes only after an
 * fsync and a rename, and any failure deletes the temporary file; every step's time-out comes from
 * the process-wide table of LHTTPGetTimeOuts.
 */
#include "library/online/http_download.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/string_long.h"
#include "library/online/http_client.h"
#include "library/online/http_text.h"
#include "library/online/http_time_outs.h"
#include "library/online/socket_receive.h"
#include "library/online/socket_send.h"
#include "library/system/files/file.h"
#include "library/system/files/file_ref.h"

namespace {

// Matches the 260-byte host buffer that ProcessHTTPSplitHost fills.
constexpr size_t kHostSize = 260;
// Bounds both the path buffer and the whole request text.
constexpr size_t kPathSize = 8194;
constexpr size_t kLineSize = 260;
constexpr size_t kBlockSize = 8192;
constexpr unsigned kFileLockMs = 200;
// The remaining count when no Content-Length came. ReadBody counts down from it and in practice
// stops only when the peer closes.
constexpr unsigned long long kUnknownLength = ~0ull;

// Chosen at compile time, so FollowRedirection knows whether a redirection may lead to a plain
// download.
bool IsTls(const LIPSocketTCP&) { return false; }
bool IsTls(const LSSLSocketTCP&) { return true; }

// The plain socket is sent through a reference made from its descriptor; the TLS overload passes
// the socket object itself.
LProcessResult Send(LProcessInterface& iface, LIPSocketTCP& socket, const std::string& text, unsigned ms) {
    return ProcessSend(iface, LIPSocketTCPRef(socket.GetDescriptor()), text.data(), text.size(), ms);
}

LProcessResult Send(LProcessInterface& iface, LSSLSocketTCP& socket, const std::string& text, unsigned ms) {
    return ProcessSend(iface, socket, text.data(), text.size(), ms);
}

// Follows a redirection whose status line has been read: 2 without a
// usable "Location:", else the download of its target with no further
// redirection. A TLS download never continues in the clear.
template <class Socket>
LProcessResult FollowRedirection(LProcessInterface& iface, Socket& socket, const char* url, const char* filePath) {
    char line[kLineSize];
    const char* location = nullptr;
    // Reads the remaining header lines until one is a Location header. An empty line (the end of
    // the headers) or a failed read before that gives 2. The returned pointer refers into line,
    // which is not read into again once it is found.
    while (location == nullptr) {
        if (ProcessRecvLine(iface, socket, line, LHTTPGetTimeOuts().downloadLocationLine) != 0 || line[0] == 0) {
            return 2;
        }
        location = LHTTPGetLocationValue(line);
    }
    LStringLongTemplate<char> target;
    // Starts from an empty target, since the resolution appends to it.
    if (!LHTTPResolveRedirection(target, url, location)) return 2;
    if (IsTls(socket)) {
        if (strncasecmp(target.c_str(), "http:", 5) == 0) return 2;
        // With followRedirection false, a second 3xx is refused at the status check, since only
        // 2xx continues.
        return ProcessHTTPSDownloadFile(iface, target.c_str(), filePath, false);
    }
    // A plain download may move to TLS.
    if (strncasecmp(target.c_str(), "https:", 6) == 0) {
        return ProcessHTTPSDownloadFile(iface, target.c_str(), filePath, false);
    }
    return ProcessHTTPDownloadFile(iface, target.c_str(), filePath, false);
}

// The headers up to the empty line (a failed read ends them too): the
// Content-Length when one is given. False for a length this client refuses.
template <class Socket>
bool ReadHeaders(LProcessInterface& iface, Socket& socket, unsigned long long& remaining, bool& known) {
    // Set before the loop, so a response without a Content-Length means reading up to the close.
    remaining = kUnknownLength;
    known = false;
    for (;;) {
        char line[kLineSize];
        // A failed read also ends the headers with true; the body read then decides the result.
        if (ProcessRecvLine(iface, socket, line, LHTTPGetTimeOuts().downloadHeaderLine) != 0 || line[0] == 0) {
            return true;
        }
        bool isLength = false;
        unsigned long long length = 0;
        const bool valid = LHTTPParseDownloadContentLength(line, isLength, length);
        // Headers other than "Content-Length: " are skipped. When the header repeats, the last one
        // counts.
        if (!isLength) continue;
        // A negative value or one of 4 GiB or more refuses the whole download.
        if (!valid) return false;
        remaining = length;
        known = true;
    }
}

// The body into the open file.
template <class Socket>
LProcessResult ReadBody(LProcessInterface& iface, Socket& socket, LWriteFile& file, unsigned long long remaining,
                        bool known) {
    // One progress step per block: remaining 20000 gives 20000/8192 + 1 = 3, so the step is 1/3.
    // With the unknown length the step is about 4.4e-16, so the progress stays near 0.
    const double step = 1.0 / double(remaining / kBlockSize + 1);
    double progress = 0;
    iface.SetProgress(progress);
    unsigned char block[kBlockSize];
    while (remaining != 0) {
        // Checked before each block. A stop returns 1, and the caller then deletes the temporary
        // file.
        if (iface.IsToStop()) return 1;
        const size_t want = remaining < kBlockSize ? size_t(remaining) : kBlockSize;
        size_t received = 0;
        LRecvEnd end = LRecvEnd::None;
        const LProcessResult result =
            ProcessRecvBytes(iface, socket, block, want, received, LHTTPGetTimeOuts().downloadBodyBlock, &end);
        if (result != 0) {
            // Without a length only a clean end of the data completes it.
            if (result != 2 || known || end != LRecvEnd::Closed) return result;
            return file.Write(block, received) == received ? LProcessResult(0) : LProcessResult(2);
        }
        if (file.Write(block, received) != received) return 2;
        remaining -= received;
        progress += step;
        iface.SetProgress(progress);
    }
    return 0;
}

}  // namespace

template <class Socket>
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& iface, Socket& socket, const char* url,
                                       const char* filePath, bool followRedirection) {
    // A closed socket fails before anything is sent.
    if (socket.IsClosed()) return 2;
    const LHTTPTimeOuts& timeOuts = LHTTPGetTimeOuts();
    char host[kHostSize];
    // Filled in place, then cut to its C-string length.
    std::string path(kPathSize, '\0');
    ProcessHTTPSplitHost(url, host, path.data(), path.size());
    path.resize(strlen(path.c_str()));
    // A space or a control character in the host or path could split the request line or add a
    // header, so such a URL is refused before sending.
    if (host[0] == 0 || !LHTTPIsRequestWord(host) || !LHTTPIsRequestWord(path.c_str())) return 2;
    const std::string request = "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
    // A request of 8194 bytes or more is refused.
    if (request.size() >= kPathSize) return 2;
    LProcessResult result = Send(iface, socket, request, timeOuts.downloadSend);
    if (result != 0) return result;

    char line[kLineSize];
    result = ProcessRecvLine(iface, socket, line, timeOuts.downloadStatusLine);
    if (result != 0) return result;
    const int code = LHTTPGetDownloadStatusCode(line);
    // -1 means the line did not begin with "HTTP". A short line gives 0, which the 2xx check below
    // refuses.
    if (code < 0) return 2;
    // The redirection reads the rest of the headers from this same socket.
    if (followRedirection && code >= 300 && code <= 399) return FollowRedirection(iface, socket, url, filePath);
    if (code < 200 || code >= 300) return 2;

    const std::string temporary = std::string(filePath) + ".download";
    // Waits up to 200 ms for the lock, so a second download into the same path fails at the next
    // check.
    LWriteFile file(temporary.c_str(), kFileLockMs);
    if (file.IsClosed()) return 2;
    unsigned long long remaining = 0;
    bool known = false;
    // When ReadHeaders refuses the length, the result is 2 and no body is read.
    result = ReadHeaders(iface, socket, remaining, known) ? ReadBody(iface, socket, file, remaining, known)
                                                            : LProcessResult(2);
    // Flushes the data to disk before the rename makes it visible under the target name.
    if (result == 0 && fsync(file.GetFileHandle()) != 0) result = 2;
    if (result == 0 && !LFile::MoveFile(temporary.c_str(), filePath)) result = 2;
    // Any failure or stop, including a failed rename, removes the partial file and leaves the
    // older target untouched.
    if (result != 0) LFile::DeleteFile(temporary.c_str());
    file.Close();
    return result;
}

// The template is defined in this file, so only these two socket types can be used.
template LProcessResult ProcessHTTPDownloadFile<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, const char*,
                                                              const char*, bool);
template LProcessResult ProcessHTTPDownloadFile<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&, const char*,
                                                               const char*, bool);

namespace {

// Connects to the URL's host within the download's time-out, then downloads.
template <class Socket, class Connect>
LProcessResult DownloadFromUrl(LProcessInterface& iface, const char* url, const char* filePath,
                               bool followRedirection, Connect connect) {
    char host[kHostSize];
    // With pathSize 0, ProcessHTTPSplitHost writes no path, so this one-byte buffer is never
    // touched and only the host is taken.
    char path[1];
    ProcessHTTPSplitHost(url, host, path, 0);
    Socket socket;
    // A failed or stopped connect returns its result as is, before any file is opened.
    const LProcessResult connected = connect(iface, socket, host, LHTTPGetTimeOuts().downloadConnect);
    if (connected != 0) return connected;
    return ProcessHTTPDownloadFile(iface, socket, url, filePath, followRedirection);
}

}  // namespace

LProcessResult ProcessHTTPDownloadFile(LProcessInterface& iface, const char* url, const char* filePath,
                                       bool followRedirection) {
    // Each entry differs only in the socket type and its connect step.
    return DownloadFromUrl<LIPSocketTCP>(iface, url, filePath, followRedirection, ProcessHTTPConnect);
}

LProcessResult ProcessHTTPSDownloadFile(LProcessInterface& iface, const char* url, const char* filePath,
                                        bool followRedirection) {
    return DownloadFromUrl<LSSLSocketTCP>(iface, url, filePath, followRedirection, ProcessHTTPSConnect);
}
