#pragma once
// Connecting and disconnecting, as long operations: each takes the progress
// interface first and a time-out in milliseconds last, waits in slices of
// 200 ms (the unit of its time-out), each in pieces of 50 ms with the
// question IsToStop between them, and returns 0 (connected), 1 (stopped) or
// 2 (failed). The socket is non-blocking, closed on exec, with a send
// buffer of 256 KiB (and a receive buffer of 512 KiB when plain). A TLS
// socket stays plain here: TLS starts with ConvertSocketToSSL.

#include <cstdint>

#include "library/online/ip_address.h"
#include "library/online/ip_socket.h"
#include "library/online/ssl_socket.h"
#include "library/system/threads/process_interface.h"

LProcessResult ProcessConnect(LProcessInterface& iface, LIPSocketTCP& socket, const LIPAddressWithPort& address,
                              unsigned ms);
LProcessResult ProcessConnect(LProcessInterface& iface, LSSLSocketTCP& socket, const char* host,
                              const LIPAddressWithPort& address, unsigned ms);

// Each address in turn, each with the whole time-out; the first result that
// is not 2 is returned, else 2.
LProcessResult ProcessConnect(LProcessInterface& iface, LIPSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& addresses, unsigned ms);
LProcessResult ProcessConnect(LProcessInterface& iface, LSSLSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& addresses, unsigned ms);

// host is a name or an address, with an optional ":port" that wins over the
// default.
template <class T>
LProcessResult ProcessConnect(LProcessInterface& iface, LIPSocketTCP& socket, const T* host,
                              unsigned short defaultPort, unsigned ms);
template <class T>
LProcessResult ProcessConnect(LProcessInterface& iface, LSSLSocketTCP& socket, const T* host,
                              unsigned short defaultPort, unsigned ms, bool unused = false);

// Closes the socket; always 0.
LProcessResult ProcessDisconnect(LProcessInterface& iface, LIPSocketTCP& socket, unsigned ms);
LProcessResult ProcessDisconnect(LProcessInterface& iface, LSSLSocketTCP& socket, unsigned ms);
