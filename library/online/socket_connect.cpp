/*
 * Opens TCP connections as long operations that can be stopped, each giving 0, 1 or 2. A
 * single-address connect closes whatever the socket held, builds a fresh descriptor in MakeSocket,
 * attaches it, and then lets Connect start the connection and poll for writability in slices. The
 * forms that take several addresses try each address in turn with the whole time-out. The forms
 * that take a name first turn it into such an address list. The TLS forms keep the host name on
 * the socket for a later ConvertSocketToSSL, and store it again after each close, because
 * CloseSocket clears it.
 */
#include "library/online/socket_connect.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr int kSendBufferBytes = 0x40000;
constexpr int kReceiveBufferBytes = 0x80000;

// A fresh socket with the options every connection gets; -1 on failure.
int MakeSocket(bool receiveBuffer) {
    const int descriptor = socket(AF_INET, SOCK_STREAM, 0);
    if (descriptor < 0) return -1;
    LIPSocketRef options(descriptor);
    options.SetNonBlocking();
    options.SetSendBufferSizeBytes(kSendBufferBytes);
    // Only the plain form asks for the larger receive buffer. The TLS form passes false and keeps
    // the system's default size.
    if (receiveBuffer) options.SetReceiveBufferSizeBytes(kReceiveBufferBytes);
    options.SetNonInheritable();
    options.SetNoSigPipe();
    return descriptor;
}

// Starts the connection and waits for it: 0, 1 or 2.
LProcessResult Connect(LProcessInterface& iface, int descriptor, const LIPAddressWithPort& address, unsigned ms) {
    // An address that is none fails without calling connect. The caller closes the descriptor on
    // 2.
    if (address.GetAddress().IsNone()) return 2;
    const sockaddr_in& target = address.GetSocketAddress();
    // A non-blocking connect may finish at once. Otherwise EINPROGRESS means it goes on in the
    // background, and the loop below waits for the socket to become writable.
    if (connect(descriptor, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) return 0;
    if (errno != EINPROGRESS) return 2;
    unsigned remaining = ms;
    for (;;) {
        short events = 0;
        const LIPWaitEnd waited = LIPSocketWaitSlice(iface, descriptor, POLLOUT, kLIPWaitSliceMs, &events);
        if (waited == LIPWaitEnd::Failed) return 2;
        if (waited == LIPWaitEnd::Stopped) return 1;
        if (waited == LIPWaitEnd::Ready) {
            // Writable alone is not success: a refused connection is writable
            // too, with its error pending.
            int error = 0;
            socklen_t size = sizeof error;
            // The events must be exactly POLLOUT. POLLERR or POLLHUP alongside it counts as a
            // failure without reading SO_ERROR.
            if (events != POLLOUT || getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return 2;
            return error == 0 ? LProcessResult(0) : LProcessResult(2);
        }
        // Only quiet slices use up the time-out. With ms 1000 and slices of 200, remaining goes
        // 1000, 800, 600, 400, 200, and the fifth quiet slice returns 2. With ms 0 there is still
        // one slice.
        if (iface.IsToStop()) return 1;
        if (remaining <= kLIPWaitSliceMs) return 2;
        remaining -= kLIPWaitSliceMs;
    }
}

}  // namespace

LProcessResult ProcessConnect(LProcessInterface& iface, LIPSocketTCP& socket, const LIPAddressWithPort& address,
                              unsigned ms) {
    // Closing first means a socket reused for another address drops its old descriptor. On any
    // result other than 0 the socket is closed again, so the caller never holds a half-open
    // descriptor.
    socket.CloseSocket();
    if (iface.IsToStop()) return 1;
    const int descriptor = MakeSocket(true);
    if (descriptor < 0) return 2;
    socket.Attach(descriptor);
    const LProcessResult result = Connect(iface, descriptor, address, ms);
    if (result != 0) socket.CloseSocket();
    return result;
}

LProcessResult ProcessConnect(LProcessInterface& iface, LSSLSocketTCP& socket, const char* host,
                              const LIPAddressWithPort& address, unsigned ms) {
    socket.CloseSocket();
    // SetHostName refuses while the socket is open, so the close just before it is what lets the
    // name take.
    socket.SetHostName(host);
    const int descriptor = MakeSocket(false);
    if (descriptor < 0) return 2;
    socket.GetSocket().Attach(descriptor);
    const LProcessResult result = Connect(iface, descriptor, address, ms);
    if (result != 0) socket.CloseSocket();
    return result;
}

LProcessResult ProcessConnect(LProcessInterface& iface, LIPSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& addresses, unsigned ms) {
    // Each address gets the full ms, so the whole call can last up to the address count times ms.
    // A list with no addresses gives 2.
    for (int i = 0; i < addresses.GetHostCount(); ++i) {
        const LProcessResult result = ProcessConnect(iface, socket, addresses.GetHost(i), ms);
        if (result != 2) return result;
    }
    return 2;
}

LProcessResult ProcessConnect(LProcessInterface& iface, LSSLSocketTCP& socket,
                              const LIPAddressMultiHomedWithPort& addresses, unsigned ms) {
    // Each attempt closes the socket, which forgets the host name the
    // caller stored, and stores it again.
    char host[260];
    // snprintf cuts a name longer than 259 characters, and the shortened name is the one every
    // attempt stores.
    snprintf(host, sizeof host, "%s", socket.GetHostName());
    for (int i = 0; i < addresses.GetHostCount(); ++i) {
        if (iface.IsToStop()) return 1;
        const LProcessResult result = ProcessConnect(iface, socket, host, addresses.GetHost(i), ms);
        if (result != 2) return result;
    }
    return 2;
}

template <class T>
LProcessResult ProcessConnect(LProcessInterface& iface, LIPSocketTCP& socket, const T* host,
                              unsigned short defaultPort, unsigned ms) {
    const LIPAddressMultiHomedWithPort addresses(host, defaultPort);
    return ProcessConnect(iface, socket, addresses, ms);
}

template <class T>
LProcessResult ProcessConnect(LProcessInterface& iface, LSSLSocketTCP& socket, const T* host,
                              unsigned short defaultPort, unsigned ms, bool) {
    // The close lets SetHostName take. It keeps only the part before the first colon, so
    // "example.org:8443" is stored as "example.org", while the full text, port included, goes to
    // the address list.
    socket.CloseSocket();
    socket.SetHostName(host);
    const LIPAddressMultiHomedWithPort addresses(host, defaultPort);
    return ProcessConnect(iface, socket, addresses, ms);
}

// The templates are defined only in this file, so these explicit instantiations for char are the
// only forms other files can link against.
template LProcessResult ProcessConnect<char>(LProcessInterface&, LIPSocketTCP&, const char*, unsigned short, unsigned);
template LProcessResult ProcessConnect<char>(LProcessInterface&, LSSLSocketTCP&, const char*, unsigned short, unsigned,
                                             bool);

// Nothing is waited for: the progress interface and the time-out go unused.
LProcessResult ProcessDisconnect(LProcessInterface&, LIPSocketTCP& socket, unsigned) {
    socket.CloseSocket();
    return 0;
}

LProcessResult ProcessDisconnect(LProcessInterface&, LSSLSocketTCP& socket, unsigned) {
    socket.CloseSocket();
    return 0;
}
