#pragma once
// TCP sockets over IPv4: a non-owning handle with the option setters, and
// the owning socket that closes its descriptor. The blocking steps on them
// are the Process operations of socket_connect.h, socket_send.h and
// socket_receive.h.

#include <cstddef>

#include "library/system/threads/process_interface.h"

// Hooks for a socket library that needs starting; nothing is needed here.
void LIPSystemStartup();
void LIPSystemShutDown();

// The trace hook of network errors; it records nothing.
void LTRACENETERRORMSG(const char* text);

// One wait of the socket steps: the slice in which time-outs are counted.
inline constexpr unsigned kLIPWaitSliceMs = 200;
// A slice is waited for in pieces of this length with the question whether
// to stop between them, so that a stop is noticed within a piece, on a
// loaded machine too.
inline constexpr unsigned kLIPWaitPieceMs = 50;

class LIPSocketRef {
public:
    LIPSocketRef() = default;
    explicit LIPSocketRef(int descriptor) : m_socket(descriptor) {}

    int GetDescriptor() const { return m_socket; }
    bool IsOpen() const { return m_socket != -1; }
    bool IsClosed() const { return m_socket == -1; }

    void SetNonBlocking();
    // Failure ignored.
    void SetSendBufferSizeBytes(int bytes);
    // Failure traced.
    void SetReceiveBufferSizeBytes(int bytes);
    void SetNonInheritable();
    // Nothing to set on this system: every send passes MSG_NOSIGNAL instead.
    void SetNoSigPipe();

protected:
    int m_socket = -1;
};

class LIPSocketTCPRef : public LIPSocketRef {
public:
    using LIPSocketRef::LIPSocketRef;
};

class LIPSocketTCP : public LIPSocketTCPRef {
public:
    LIPSocketTCP();
    ~LIPSocketTCP();
    LIPSocketTCP(const LIPSocketTCP&) = delete;
    LIPSocketTCP& operator=(const LIPSocketTCP&) = delete;

    // Closes a held descriptor and takes this one.
    void Attach(int descriptor);
    void CloseSocket();

    static bool IsSSLSupported() { return false; }
};

// poll of one descriptor for the events, for at most ms: poll's count (0
// when nothing came, negative on failure, with EINTR counted as nothing),
// the events that came in returned.
int LIPSocketPoll(int descriptor, short events, unsigned ms, short* returned = nullptr);

// How a slice of waiting on a socket ended.
enum class LIPWaitEnd { Ready, Quiet, Failed, Stopped };

// Waits up to ms (a slice or less) for the events on the descriptor, in
// pieces, asking iface's IsToStop between them: Ready with the events that
// came in returned, Quiet when ms passed without any, Failed when poll
// failed, Stopped when iface asked to stop. The question after the last
// piece is the caller's.
LIPWaitEnd LIPSocketWaitSlice(LProcessInterface& iface, int descriptor, short events, unsigned ms,
                              short* returned = nullptr);
