#pragma once
// Sending, as long operations (see socket_connect.h). A plain send charges
// the time-out only for waits that time out; a TLS send bounds the whole
// send by it. A broken connection never raises SIGPIPE; a reset fails at
// once; a byte counts as sent only once the session took it.

#include <cstddef>

#include "library/foundation/string_long.h"
#include "library/online/ip_socket.h"
#include "library/online/ssl_socket.h"
#include "library/system/threads/process_interface.h"

LProcessResult ProcessSend(LProcessInterface& iface, LIPSocketTCPRef socket, const void* data, size_t size,
                           unsigned ms);
LProcessResult ProcessSend(LProcessInterface& iface, LSSLSocketTCP& socket, const void* data, size_t size,
                           unsigned ms);

// The text without its terminator.
LProcessResult ProcessSendString(LProcessInterface& iface, LIPSocketTCPRef socket, const char* text, unsigned ms);
LProcessResult ProcessSendString(LProcessInterface& iface, LSSLSocketTCP& socket, const char* text, unsigned ms);
LProcessResult ProcessSendString(LProcessInterface& iface, LSSLSocketTCP& socket,
                                 const LStringLongTemplate<char>& text, unsigned ms);
