#pragma once
// Downloading a URL into a file, plain or over TLS. The body goes into a
// temporary file beside the target (the target's name with ".download"),
// which is renamed over the target only when the download is complete: a
// failed or stopped download leaves an older file of that path as it was.
// Without a Content-Length only a clean end of the data completes the body;
// a time-out is a failure. One redirection (3xx with a "Location:") is
// followed when asked for; from TLS it never leads to a plain download.
// Two downloads into one path at once: the second fails when it cannot lock
// the temporary file within 200 ms.

#include "library/online/ip_socket.h"
#include "library/online/ssl_socket.h"
#include "library/system/threads/process_interface.h"

LProcessResult ProcessHTTPDownloadFile(LProcessInterface& iface, const char* url, const char* filePath,
                                       bool followRedirection);
LProcessResult ProcessHTTPSDownloadFile(LProcessInterface& iface, const char* url, const char* filePath,
                                        bool followRedirection);

// On a connected socket (2 when it is closed).
template <class Socket>
LProcessResult ProcessHTTPDownloadFile(LProcessInterface& iface, Socket& socket, const char* url,
                                       const char* filePath, bool followRedirection);
