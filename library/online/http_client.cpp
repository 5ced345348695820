/*
 * Speaks HTTP/1.0 over plain and TLS sockets, connecting directly or through a proxy's CONNECT
 * tunnel, then sending GETs, form posts, multipart file uploads or general requests and reading
 * the reply. Each step returns an LProcessResult: here 0 on success, 1 when iface asks to stop and
 * 2 on a failure found in this file, and any non-zero result is passed up at once. Request text is
 * validated and formatted whole before its first byte is sent. URL forms split the URL, connect a
 * socket of their own and call the socket forms; templates are instantiated here for both socket
 * kinds.
 */
#include "library/online/http_client.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/online/http_text.h"
#include "library/online/http_time_outs.h"
#include "library/online/socket_connect.h"
#include "library/online/socket_receive.h"
#include "library/online/socket_send.h"
#include "library/system/files/file_ref.h"

namespace {

// Buffer sizes and request limits, terminator included. The CONNECT line is held to kHostSize:
// with port 443 it is 25 bytes plus the host, so a host longer than 234 characters yields 2 before
// anything is sent.
constexpr size_t kHostSize = 260;
constexpr size_t kGetRequestSize = 2048;
constexpr size_t kPostHeadSize = 2048;
constexpr size_t kLineSize = 260;
constexpr size_t kUploadChunk = 4096;

// printf into out; false when it would not fit in limit bytes (terminator
// included), so that a request is never sent cut.
bool Format(std::string& out, size_t limit, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Sizes the output with a first vsnprintf on a copy of the arguments, since a va_list can be
// consumed only once. It then writes into a buffer one byte longer for the terminator and drops
// that byte. Example: with limit 2048, a 2047-character result passes, while 2048 characters
// return false and leave out untouched.
bool Format(std::string& out, size_t limit, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0 || size_t(length) >= limit) {
        va_end(arguments);
        return false;
    }
    out.resize(size_t(length) + 1);
    vsnprintf(out.data(), out.size(), format, arguments);
    va_end(arguments);
    out.resize(size_t(length));
    return true;
}

// The host must be non-empty, and both host and path must pass the request-word check, before they
// go into a request line or Host header.
bool IsSafeTarget(const char* host, const char* path) {
    return host[0] != 0 && LHTTPIsRequestWord(host) && LHTTPIsRequestWord(path);
}

// Plain TCP sends through a reference built on the socket's descriptor.
LProcessResult Send(LProcessInterface& iface, LIPSocketTCP& socket, const void* data, size_t size, unsigned ms) {
    return ProcessSend(iface, LIPSocketTCPRef(socket.GetDescriptor()), data, size, ms);
}

// For TLS the socket itself is handed to ProcessSend rather than its raw descriptor.
LProcessResult Send(LProcessInterface& iface, LSSLSocketTCP& socket, const void* data, size_t size, unsigned ms) {
    return ProcessSend(iface, socket, data, size, ms);
}

// A plain tunnel needs only the proxy's address; the target host is not used here.
LProcessResult ConnectToProxy(LProcessInterface& iface, LIPSocketTCP& socket, const char*, const char* proxyHost,
                              int proxyPort, unsigned ms) {
    const LIPAddressMultiHomedWithPort addresses(proxyHost, static_cast<uint16_t>(proxyPort));
    return ProcessConnect(iface, socket, addresses, ms);
}

// The TLS of the tunnel is the target's: its name is the one checked.
LProcessResult ConnectToProxy(LProcessInterface& iface, LSSLSocketTCP& socket, const char* host,
                              const char* proxyHost, int proxyPort, unsigned ms) {
    // The socket may still hold the failed direct attempt, so it is closed before connecting to
    // the proxy. The target's name is set first so it is in place for the later
    // ConvertSocketToSSL.
    socket.CloseSocket();
    socket.SetHostName(host);
    const LIPAddressMultiHomedWithPort addresses(proxyHost, static_cast<uint16_t>(proxyPort));
    return ProcessConnect(iface, socket, addresses, ms);
}

}  // namespace

// Reports no proxy for any kind: the host is left empty and the port -1, which the connect
// functions below take as no fallback, returning 2.
void LNetGetProxyHostPort(LProxy, char* host, int& port) {
    host[0] = 0;
    port = -1;
}

void LNetGetHTTPProxyHostPort(char* host, int& port) { LNetGetProxyHostPort(kLProxyHTTP, host, port); }

// Tunnels through a proxy: connects to it, sends "CONNECT host:port", requires a 2xx status and
// reads header lines up to the blank one; after a 0 result the socket carries the target's stream.
// Example: a 200 status line followed by an empty line returns 0, while a 407 returns 2. Only the
// connection uses ms; the send and line reads use the configured proxy time-outs.
template <class Socket>
LProcessResult ProcessHTTPConnectThroughProxy(LProcessInterface& iface, Socket& socket, const char* host, int port,
                                              const char* proxyHost, int proxyPort, unsigned ms) {
    const LHTTPTimeOuts& timeOuts = LHTTPGetTimeOuts();
    // An invalid or empty host fails before any connection is made.
    if (!LHTTPIsRequestWord(host) || host[0] == 0) return 2;
    const LProcessResult connected = ConnectToProxy(iface, socket, host, proxyHost, proxyPort, ms);
    if (connected != 0) return connected;
    std::string request;
    if (!Format(request, kHostSize, "CONNECT %s:%d HTTP/1.0\r\n\r\n", host, port)) return 2;
    const LProcessResult sent = Send(iface, socket, request.data(), request.size(), timeOuts.proxySend);
    if (sent != 0) return sent;
    char line[kLineSize];
    LProcessResult read = ProcessRecvLine(iface, socket, line, timeOuts.proxyFirstLine);
    if (read != 0) return read;
    const int code = LHTTPGetReturnCode(line);
    if (code < 200 || code > 299) return 2;
    // Further lines are read and ignored until the empty line that ends the proxy's headers.
    for (;;) {
        read = ProcessRecvLine(iface, socket, line, timeOuts.proxyLine);
        if (read != 0) return read;
        if (line[0] == 0) return 0;
    }
}

// Explicit instantiations give other files the code for both socket kinds, since the template is
// defined only here.
template LProcessResult ProcessHTTPConnectThroughProxy<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, const char*,
                                                                     int, const char*, int, unsigned);
template LProcessResult ProcessHTTPConnectThroughProxy<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&,
                                                                      const char*, int, const char*, int, unsigned);

// Tries the host directly with 80 as the default port. Only a result of 2 falls back to the HTTP
// proxy, so a stop or any other result is returned as is.
LProcessResult ProcessHTTPConnect(LProcessInterface& iface, LIPSocketTCP& socket, const char* host, unsigned ms) {
    const LProcessResult result = ProcessConnect<char>(iface, socket, host, 80, ms);
    if (result != 2) return result;
    char proxyHost[kHostSize];
    int proxyPort = -1;
    LNetGetHTTPProxyHostPort(proxyHost, proxyPort);
    if (proxyHost[0] == 0) return 2;
    char name[kHostSize];
    // The proxy request needs the name and port separately; 80 is passed as the default port.
    const unsigned short port = SplitPortFromAddr(host, name, 80);
    return ProcessHTTPConnectThroughProxy(iface, socket, name, port, proxyHost, proxyPort, ms);
}

// Same fallback as ProcessHTTPConnect, but on port 443 and with the HTTPS proxy; whichever way
// connects, the TLS handshake then follows on the same socket.
LProcessResult ProcessHTTPSConnect(LProcessInterface& iface, LSSLSocketTCP& socket, const char* host, unsigned ms) {
    LProcessResult result = ProcessConnect<char>(iface, socket, host, 443, ms);
    if (result == 2) {
        char proxyHost[kHostSize];
        int proxyPort = -1;
        LNetGetProxyHostPort(kLProxyHTTPS, proxyHost, proxyPort);
        if (proxyHost[0] == 0) return 2;
        char name[kHostSize];
        const unsigned short port = SplitPortFromAddr(host, name, 443);
        result = ProcessHTTPConnectThroughProxy(iface, socket, name, port, proxyHost, proxyPort, ms);
    }
    // Any failure before the handshake, a refused tunnel included, is returned without starting
    // TLS.
    if (result != 0) return result;
    // The handshake is bounded by the same time-out and can be stopped.
    return socket.ConvertSocketToSSL(iface, ms);
}

// GET into a caller's buffer: size must leave room for the terminator, so at most size-1 bytes of
// the raw response, status line and headers included, are kept. Example: size 100 keeps up to 99
// bytes, and the terminator goes right after the last byte received, so the buffer is a C string
// even when the read ends early.
template <class Socket>
LProcessResult ProcessHTTPGetTemplated(LProcessInterface& iface, Socket& socket, const char* host, const char* path,
                                       char* buffer, size_t size, unsigned ms) {
    if (size == 0) return 2;
    buffer[0] = 0;
    if (socket.IsClosed()) return 0;
    std::string request;
    // A bad target or a request over 2048 bytes returns 2 with nothing sent.
    if (!IsSafeTarget(host, path) || !Format(request, kGetRequestSize, "GET %s HTTP/1.0\r\nHost: %s\r\n\r\n", path, host)) {
        return 2;
    }
    // Sending gets ms plus the configured extra send time; receiving gets ms alone.
    const LProcessResult sent = Send(iface, socket, request.data(), request.size(), ms + LHTTPGetTimeOuts().getSendExtra);
    if (sent != 0) return sent;
    size_t received = 0;
    // The buffer is terminated at the received count whatever result the read returns.
    const LProcessResult result = ProcessRecvAll(iface, socket, buffer, size - 1, received, ms);
    buffer[received] = 0;
    return result;
}

template LProcessResult ProcessHTTPGetTemplated<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, const char*,
                                                              const char*, char*, size_t, unsigned);
template LProcessResult ProcessHTTPGetTemplated<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&, const char*,
                                                               const char*, char*, size_t, unsigned);

LProcessResult ProcessHTTPGet(LProcessInterface& iface, LIPSocketTCP& socket, const char* host, const char* path,
                              char* buffer, size_t size, unsigned ms) {
    return ProcessHTTPGetTemplated(iface, socket, host, path, buffer, size, ms);
}

LProcessResult ProcessHTTPSGet(LProcessInterface& iface, LSSLSocketTCP& socket, const char* host, const char* path,
                               char* buffer, size_t size, unsigned ms) {
    return ProcessHTTPGetTemplated(iface, socket, host, path, buffer, size, ms);
}

// URL form: the host, at most 260 bytes, and the path, at most 1024, are split out. On a failed
// connection the buffer is emptied when it has room.
LProcessResult ProcessHTTPGet(LProcessInterface& iface, const char* url, char* buffer, size_t size, unsigned ms) {
    char host[kHostSize];
    char path[1024];
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    LIPSocketTCP socket;
    const LProcessResult connected = ProcessHTTPConnect(iface, socket, host, ms);
    if (connected != 0) {
        if (size != 0) buffer[0] = 0;
        return connected;
    }
    return ProcessHTTPGet(iface, socket, host, path, buffer, size, ms);
}

// The connection uses the configured HTTPS connect time-out; ms bounds only the GET itself.
LProcessResult ProcessHTTPSGet(LProcessInterface& iface, const char* url, char* buffer, size_t size, unsigned ms) {
    char host[kHostSize];
    char path[1024];
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    LSSLSocketTCP socket;
    const LProcessResult connected = ProcessHTTPSConnect(iface, socket, host, LHTTPGetTimeOuts().httpsGetConnect);
    if (connected != 0) return connected;
    return ProcessHTTPSGet(iface, socket, host, path, buffer, size, ms);
}

// Posts a url-encoded body: Content-Length is strlen(body), head and body go as two sends, and the
// connection is then closed with no response read. A head over 2048 bytes or a bad target returns
// 2 before anything is sent.
LProcessResult ProcessHTTPPostForm(LProcessInterface& iface, LIPSocketTCP& socket, const char* host, const char* path,
                                   const char* body, unsigned ms) {
    if (socket.IsClosed()) return 0;
    const size_t length = strlen(body);
    std::string head;
    if (!IsSafeTarget(host, path) ||
        !Format(head, kPostHeadSize,
                "POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                "%zu\r\n\r\n",
                path, host, length)) {
        return 2;
    }
    LProcessResult result = Send(iface, socket, head.data(), head.size(), ms);
    if (result != 0) return result;
    result = Send(iface, socket, body, length, ms);
    if (result != 0) return result;
    return ProcessDisconnect(iface, socket, ms);
}

LProcessResult ProcessHTTPPostForm(LProcessInterface& iface, const char* url, const char* body, unsigned ms) {
    char host[kHostSize];
    // Here the path buffer is only 260 bytes, the same as the host's.
    char path[kHostSize];
    ProcessHTTPSplitHost(url, host, path, sizeof path);
    LIPSocketTCP socket;
    const LProcessResult connected = ProcessHTTPConnect(iface, socket, host, ms);
    if (connected != 0) return connected;
    return ProcessHTTPPostForm(iface, socket, host, path, body, ms);
}

// Uploads one file as the multipart field "file". It opens the file and validates target and
// content type before connecting. It then sends the head, the part head, the file in 4096-byte
// chunks with progress, and the closing boundary, and reads only the status line into status. The
// result is 0 whenever a status line was parsed, whatever its code, so callers judge the server's
// answer by status.
LProcessResult ProcessHTTPPostFileAsFormData(LProcessInterface& iface, const char* url, const char* filePath,
                                             const char* fileName, const char* contentType, int& status,
                                             unsigned ms) {
    // status stays 0 on every early return.
    status = 0;
    if (iface.IsToStop()) return 1;
    LReadFile file(filePath);
    if (file.IsClosed()) return 2;
    char host[kHostSize];
    // The path is split into a large buffer and trimmed to its text; the request head that carries
    // it is still limited to 2048 bytes.
    std::string path(8194, '\0');
    ProcessHTTPSplitHost(url, host, path.data(), path.size());
    path.resize(strlen(path.c_str()));
    if (!IsSafeTarget(host, path.c_str()) || !LHTTPIsRequestWord(contentType)) return 2;
    if (iface.IsToStop()) return 1;
    LIPSocketTCP socket;
    const LProcessResult connected = ProcessHTTPConnect(iface, socket, host, ms);
    if (connected != 0) return connected;

    // The file name is escaped before it is quoted in the Content-Disposition line.
    char escapedName[1024];
    LHTTPEscapeFormFileName(escapedName, sizeof escapedName, fileName);
    std::string partHead;
    if (!Format(partHead, 4096,
                "--%s\r\nContent-Disposition: form-data; name=\"file\"; filename=\"%s\"\r\nContent-Type: %s\r\n\r\n",
                kLHTTPFormBoundary, escapedName, contentType)) {
        return 2;
    }
    const uint64_t fileSize = file.GetFileSizeBytes64();
    // Content-Length counts the part head, the file and the closing text "\r\n--" + boundary +
    // "--\r\n", which is 8 bytes plus the boundary. Example: a 120-byte part head, a 10000-byte
    // file and a 20-character boundary give 120 + 10000 + 28 = 10148.
    const uint64_t contentLength = partHead.size() + fileSize + 4 + strlen(kLHTTPFormBoundary) + 4;
    // The length is written with %u, so it must fit in 32 bits; larger uploads fail with 2 before
    // anything is sent.
    if (contentLength >= 4294967295ull) return 2;
    std::string head;
    if (!Format(head, kPostHeadSize,
                "POST %s HTTP/1.0\r\nHost: %s\r\nContent-Type: multipart/form-data; boundary=%s\r\nContent-Length: "
                "%u\r\n\r\n",
                path.c_str(), host, kLHTTPFormBoundary, unsigned(contentLength))) {
        return 2;
    }
    // Stop requests are checked between sends, so a stop during the upload returns 1 with the
    // request cut short.
    if (iface.IsToStop()) return 1;
    LProcessResult result = Send(iface, socket, head.data(), head.size(), ms);
    if (result != 0) return result;
    if (iface.IsToStop()) return 1;
    result = Send(iface, socket, partHead.data(), partHead.size(), ms);
    if (result != 0) return result;

    uint64_t sentBytes = 0;
    // Each pass reads at most 4096 bytes, and a short read of the file fails with 2. Example:
    // 10000 bytes go as 4096, 4096 and 1808, with progress 0.4096, 0.8192 and 1. An empty file
    // sends no chunk and sets no progress, so the division never sees zero.
    while (sentBytes < fileSize) {
        if (iface.IsToStop()) return 1;
        unsigned char chunk[kUploadChunk];
        const size_t want = size_t(fileSize - sentBytes < kUploadChunk ? fileSize - sentBytes : kUploadChunk);
        if (file.Read(chunk, want) != want) return 2;
        result = Send(iface, socket, chunk, want, ms);
        if (result != 0) return result;
        sentBytes += want;
        iface.SetProgress(double(sentBytes) / double(fileSize));
    }
    if (iface.IsToStop()) return 1;
    std::string closing;
    // The closing boundary ends the body; its length matches the 8 bytes plus boundary counted
    // above.
    Format(closing, 256, "\r\n--%s--\r\n", kLHTTPFormBoundary);
    result = Send(iface, socket, closing.data(), closing.size(), ms);
    if (result != 0) return result;

    // Only the first response line is read, with its own time-out; the rest is left unread when
    // the socket is closed.
    char line[kLineSize];
    result = ProcessRecvLine(iface, socket, line, LHTTPGetTimeOuts().postFileStatusLine);
    if (result != 0) return result;
    if (!LHTTPParseStatusLine(line, status)) return 2;
    socket.CloseSocket();
    return 0;
}

template <class Socket>
LProcessResult ProcessHTTPSendRequestHeadersTemplated(LProcessInterface& iface, Socket& socket, const char* method,
                                                      const char* host, const char* path, size_t bodyLength,
                                                      const char* extraHeaders, unsigned ms) {
    if (extraHeaders == nullptr) extraHeaders = "";
    // Method, target and extra headers are each validated first; any rejection returns 2 before
    // sending.
    if (method[0] == 0 || !LHTTPIsRequestWord(method) || !IsSafeTarget(host, path) ||
        !LHTTPAreExtraHeadersValid(extraHeaders)) {
        return 2;
    }
    LStringLongTemplate<char> head;
    head.sprintf("%s %s HTTP/1.0\r\nHost: %s\r\nContent-Length: %zu\r\n%s%s\r\n", method, path, host, bodyLength,
                 extraHeaders, extraHeaders[0] != 0 ? "\r\n" : "");
    return Send(iface, socket, head.c_str(), head.GetLength(), ms);
}

// Reads the status line, then headers up to the empty line. The first Content-Length that parses
// decides the body: that many bytes when known, otherwise everything until the peer closes. body
// is emptied first, so it never holds data from an earlier call.
template <class Socket>
LProcessResult ProcessHTTPReceiveResponseTemplated(LProcessInterface& iface, Socket& socket, int& status,
                                                   LVector<unsigned char>& body, unsigned ms) {
    body.SetSize(0);
    char line[kLineSize];
    LProcessResult result = ProcessRecvLine(iface, socket, line, ms);
    if (result != 0) return result;
    if (!LHTTPParseStatusLine(line, status)) return 2;
    size_t length = 0;
    bool known = false;
    for (;;) {
        result = ProcessRecvLine(iface, socket, line, ms);
        if (result != 0) return result;
        if (line[0] == 0) break;
        // Once a length is found, later Content-Length lines are ignored.
        if (!known) known = LHTTPParseContentLength(length, line);
    }
    if (known) return ProcessRecvBytes(iface, socket, length, body, ms);
    return ProcessRecvAll(iface, socket, body, ms);
}

// One complete request on a connected socket: headers with sendMs, the body only when non-empty,
// then the response with receiveMs. Here a closed socket fails with 2.
template <class Socket>
LProcessResult ProcessHTTPRequestTemplated(LProcessInterface& iface, Socket& socket, const char* method,
                                           const char* host, const char* path, const char* extraHeaders,
                                           const unsigned char* body, size_t bodyLength, int& status,
                                           LVector<unsigned char>& response, unsigned sendMs, unsigned receiveMs) {
    status = 0;
    response.SetSize(0);
    if (socket.IsClosed()) return 2;
    LProcessResult result =
        ProcessHTTPSendRequestHeadersTemplated(iface, socket, method, host, path, bodyLength, extraHeaders, sendMs);
    if (result != 0) return result;
    if (bodyLength != 0) {
        result = Send(iface, socket, body, bodyLength, sendMs);
        if (result != 0) return result;
    }
    return ProcessHTTPReceiveResponseTemplated(iface, socket, status, response, receiveMs);
}

template LProcessResult ProcessHTTPSendRequestHeadersTemplated<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&,
                                                                             const char*, const char*, const char*,
                                                                             size_t, const char*, unsigned);
template LProcessResult ProcessHTTPSendRequestHeadersTemplated<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&,
                                                                              const char*, const char*, const char*,
                                                                              size_t, const char*, unsigned);
template LProcessResult ProcessHTTPReceiveResponseTemplated<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, int&,
                                                                          LVector<unsigned char>&, unsigned);
template LProcessResult ProcessHTTPReceiveResponseTemplated<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&, int&,
                                                                           LVector<unsigned char>&, unsigned);
template LProcessResult ProcessHTTPRequestTemplated<LIPSocketTCP>(LProcessInterface&, LIPSocketTCP&, const char*,
                                                                  const char*, const char*, const char*,
                                                                  const unsigned char*, size_t, int&,
                                                                  LVector<unsigned char>&, unsigned, unsigned);
template LProcessResult ProcessHTTPRequestTemplated<LSSLSocketTCP>(LProcessInterface&, LSSLSocketTCP&, const char*,
                                                                   const char*, const char*, const char*,
                                                                   const unsigned char*, size_t, int&,
                                                                   LVector<unsigned char>&, unsigned, unsigned);

// HTTPS request by URL: status and response are cleared first, so a failure before the response, a
// failed connection included, leaves them empty. The connection uses the configured request
// connect time-out.
LProcessResult ProcessHTTPSRequest(LProcessInterface& iface, const char* method, const char* url,
                                   const char* extraHeaders, const unsigned char* body, size_t bodyLength,
                                   int& status, LVector<unsigned char>& response, unsigned sendMs,
                                   unsigned receiveMs) {
    status = 0;
    response.SetSize(0);
    char host[kHostSize];
    std::string path(8194, '\0');
    ProcessHTTPSplitHost(url, host, path.data(), path.size());
    path.resize(strlen(path.c_str()));
    LSSLSocketTCP socket;
    const LProcessResult connected = ProcessHTTPSConnect(iface, socket, host, LHTTPGetTimeOuts().requestConnect);
    if (connected != 0) return connected;
    return ProcessHTTPRequestTemplated(iface, socket, method, host, path.c_str(), extraHeaders, body, bodyLength,
                                       status, response, sendMs, receiveMs);
}
