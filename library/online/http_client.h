#pragma once
// The HTTP/1.0 client: one request per connection, no keep-alive, chunking,
// compression or cookies. Every entry is a long operation on the caller's
// thread: it takes the progress interface first and returns 0 (done), 1
// (stopped) or 2 (failed). A status of 4xx or 5xx is no failure of the
// request steps: the caller judges it. Requests whose method, host, path or
// extra headers would change the request's shape (spaces, line ends,
// control characters) are refused with 2 before anything is sent. There is
// no proxy. Downloads are in http_download.h.

#include <cstddef>

#include "library/foundation/vector.h"
#include "library/online/ip_socket.h"
#include "library/online/ssl_socket.h"
#include "library/system/threads/process_interface.h"

enum LProxy { kLProxyHTTP = 0, kLProxyHTTPS = 1 };

// The multipart boundary of file uploads.
inline constexpr const char* kLHTTPFormBoundary = "Tq7Rm3Yb4Al9Wp8Hg2Co1Bj5Nv6";

// --- Whole requests by URL: each makes its own connection and closes it. ---

// The raw response (status line, headers, empty line, body), cut to size - 1
// bytes and terminated. The connect and the receive use ms, the send
// ms + 15025. A failed or stopped connect empties the buffer.
LProcessResult ProcessHTTPGet(LProcessInterface& iface, const char* url, char* buffer, size_t size, unsigned ms);
// The same over TLS; the connect (with the handshake) uses 22000 ms. A failed
// or stopped connect leaves the buffer as it was.
LProcessResult ProcessHTTPSGet(LProcessInterface& iface, const char* url, char* buffer, size_t size, unsigned ms);

// Posts an url-encoded form body (encoded by the caller); no answer is read.
LProcessResult ProcessHTTPPostForm(LProcessInterface& iface, const char* url, const char* body, unsigned ms);

// Uploads a file as the multipart form field "file"; status receives the
// answer's status code (0 until one was read).
LProcessResult ProcessHTTPPostFileAsFormData(LProcessInterface& iface, const char* url, const char* filePath,
                                             const char* fileName, const char* contentType, int& status,
                                             unsigned ms);

// Any method over TLS with extra header lines (CR LF between them, none
// after the last) and a body; response receives the answer's body.
LProcessResult ProcessHTTPSRequest(LProcessInterface& iface, const char* method, const char* url,
                                   const char* extraHeaders, const unsigned char* body, size_t bodyLength,
                                   int& status, LVector<unsigned char>& response, unsigned sendMs,
                                   unsigned receiveMs);

// --- Steps on sockets. ---

// Port 80 unless host names one.
LProcessResult ProcessHTTPConnect(LProcessInterface& iface, LIPSocketTCP& socket, const char* host, unsigned ms);
// Port 443 unless host names one, then the TLS handshake, all within ms.
LProcessResult ProcessHTTPSConnect(LProcessInterface& iface, LSSLSocketTCP& socket, const char* host, unsigned ms);

// Connects to the proxy and asks it for a tunnel to host:port ("CONNECT");
// 2 unless it answers 2xx. Over a TLS socket the tunnel's TLS is checked
// against host.
template <class Socket>
LProcessResult ProcessHTTPConnectThroughProxy(LProcessInterface& iface, Socket& socket, const char* host, int port,
                                              const char* proxyHost, int proxyPort, unsigned ms);

// The proxy to use: always none here (host empty, port -1).
void LNetGetProxyHostPort(LProxy kind, char* host, int& port);
void LNetGetHTTPProxyHostPort(char* host, int& port);

// A GET on a connected socket, as ProcessHTTPGet; on a socket that is not
// open, 0 with an empty buffer.
template <class Socket>
LProcessResult ProcessHTTPGetTemplated(LProcessInterface& iface, Socket& socket, const char* host, const char* path,
                                       char* buffer, size_t size, unsigned ms);
LProcessResult ProcessHTTPGet(LProcessInterface& iface, LIPSocketTCP& socket, const char* host, const char* path,
                              char* buffer, size_t size, unsigned ms);
LProcessResult ProcessHTTPSGet(LProcessInterface& iface, LSSLSocketTCP& socket, const char* host, const char* path,
                               char* buffer, size_t size, unsigned ms);

// The form post's head and body on a connected socket, then the connection
// is closed; 0 on a socket that is not open.
LProcessResult ProcessHTTPPostForm(LProcessInterface& iface, LIPSocketTCP& socket, const char* host, const char* path,
                                   const char* body, unsigned ms);

// "%s %s HTTP/1.0", Host, Content-Length (for every method, also 0), the
// extra header lines and the empty line.
template <class Socket>
LProcessResult ProcessHTTPSendRequestHeadersTemplated(LProcessInterface& iface, Socket& socket, const char* method,
                                                      const char* host, const char* path, size_t bodyLength,
                                                      const char* extraHeaders, unsigned ms);
// The status line, the headers up to the empty line, then the body: the
// Content-Length's bytes, or everything up to the close.
template <class Socket>
LProcessResult ProcessHTTPReceiveResponseTemplated(LProcessInterface& iface, Socket& socket, int& status,
                                                   LVector<unsigned char>& body, unsigned ms);
// Head, body and response on a connected socket; 2 on one not open.
template <class Socket>
LProcessResult ProcessHTTPRequestTemplated(LProcessInterface& iface, Socket& socket, const char* method,
                                           const char* host, const char* path, const char* extraHeaders,
                                           const unsigned char* body, size_t bodyLength, int& status,
                                           LVector<unsigned char>& response, unsigned sendMs, unsigned receiveMs);
