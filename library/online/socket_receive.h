#pragma once
// Receiving, as long operations (see socket_connect.h). The plain forms take
// the non-owning handle, the TLS forms the TLS socket, which receives plainly
// while TLS is off. A wait counts its time-out down by 200 ms for every slice
// in which nothing came; a TLS receive also charges the time spent retrying
// a session that is not ready. A closed peer gives 2 where bytes were asked
// for; an optional LRecvEnd tells a clean end of the data (the peer closed,
// over TLS with its close notification) from every other failure.

#include <cstddef>

#include "library/foundation/string_long.h"
#include "library/foundation/string_writers.h"
#include "library/foundation/vector.h"
#include "library/online/ip_socket.h"
#include "library/online/ssl_socket.h"
#include "library/system/threads/process_interface.h"

// Why a receive gave 2.
enum class LRecvEnd {
    None,
    // The peer ended the data cleanly.
    Closed,
    // A time-out, a reset, an error, or a TLS end without close notification.
    Failed,
};

// 0 when data or a close can be read, 1 when stopped, 2 when closed or
// after the time-out.
LProcessResult ProcessWaitForDataOrClose(LProcessInterface& iface, LIPSocketTCPRef socket, unsigned ms);
LProcessResult ProcessWaitForDataOrClose(LProcessInterface& iface, LSSLSocketTCP& socket, unsigned ms);
LProcessResult ProcessWaitForRecvReady(LProcessInterface& iface, LIPSocketTCPRef socket, unsigned ms);

// One receive of what is there, at most size bytes.
LProcessResult ProcessRecvReady(LProcessInterface& iface, LIPSocketTCPRef socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end = nullptr);
LProcessResult ProcessRecvReady(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end = nullptr);

// Exactly size bytes; on a failure received tells what arrived.
LProcessResult ProcessRecvBytes(LProcessInterface& iface, LIPSocketTCPRef socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end = nullptr);
LProcessResult ProcessRecvBytes(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                                size_t& received, unsigned ms, LRecvEnd* end = nullptr);
LProcessResult ProcessRecvBytes(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                                unsigned ms);

// Until the peer closes, the buffer is full or the wait runs out: 0 for all
// three, 1 when stopped.
LProcessResult ProcessRecvAll(LProcessInterface& iface, LIPSocketTCPRef socket, void* buffer, size_t size,
                              size_t& received, unsigned ms);
LProcessResult ProcessRecvAll(LProcessInterface& iface, LSSLSocketTCP& socket, void* buffer, size_t size,
                              size_t& received, unsigned ms);

// Up to and including the first of the stop characters (not 0), or what is
// there; no byte past it is taken.
LProcessResult ProcessRecvToCharacter(LProcessInterface& iface, LIPSocketTCPRef socket, char* buffer, size_t size,
                                      size_t& received, const char* stopCharacters, unsigned ms);
LProcessResult ProcessRecvToCharacter(LProcessInterface& iface, LSSLSocketTCP& socket, char* buffer, size_t size,
                                      size_t& received, const char* stopCharacters, unsigned ms);

// Exactly size bytes into the vector, which is sized to them on success.
// The vector grows with what arrives, so an announced size costs memory
// only once its bytes come.
template <class Socket>
LProcessResult ProcessRecvBytes(LProcessInterface& iface, Socket& socket, size_t size, LVector<unsigned char>& out,
                                unsigned ms) {
    constexpr size_t kStep = size_t(1) << 20;
    out.SetSize(0);
    size_t total = 0;
    do {
        const size_t want = size - total < kStep ? size - total : kStep;
        if (out.GetCapacity() < total + want + 1) {
            const size_t doubled = 2 * size_t(out.GetCapacity());
            const size_t whole = size + 1;
            size_t grown = doubled < whole ? doubled : whole;
            if (grown < total + want + 1) grown = total + want + 1;
            out.SetArrayCapacityLarge(grown);
            if (!out.IsValid()) return 2;
        }
        size_t received = 0;
        const LProcessResult result = ProcessRecvBytes(iface, socket, out.get() + total, want, received, ms);
        total += received;
        out.SetSize(total);
        if (result != 0) return result;
    } while (total < size);
    return 0;
}

// Everything until the peer closes or the wait runs out (0), growing the
// vector in steps of 32768 bytes; 1 when stopped.
template <class Socket>
LProcessResult ProcessRecvAll(LProcessInterface& iface, Socket& socket, LVector<unsigned char>& out, unsigned ms) {
    constexpr size_t kStep = 32768;
    out.SetSize(0);
    for (;;) {
        const size_t size = out.GetSize();
        out.SetArrayCapacityLarge(size + kStep);
        if (!out.IsValid()) return 2;
        out.SetSize(size + kStep);
        size_t received = 0;
        const LProcessResult result = ProcessRecvReady(iface, socket, out.get() + size, kStep, received, ms);
        out.SetSize(size + received);
        if (result == 1) return 1;
        if (result == 2 || received == 0) return 0;
    }
}

// One line, read in pieces of at most 48 bytes up to its line feed, which is
// dropped with a carriage return before it. 0 for a line (also a last one
// that the peer ended without a line end), 1 when stopped, 2 when nothing
// came.
template <class Socket, class Writer>
LProcessResult ProcessRecvLineToWriter(LProcessInterface& iface, Socket& socket, Writer& writer, unsigned ms) {
    bool taken = false;
    for (;;) {
        char piece[48];
        size_t got = 0;
        const LProcessResult result = ProcessRecvToCharacter(iface, socket, piece, sizeof piece, got, "\n", ms);
        if (result == 1) return 1;
        if (result == 2) return taken ? 0 : 2;
        taken = true;
        bool end = false;
        if (got != 0 && piece[got - 1] == '\n') {
            --got;
            end = true;
        }
        if (got != 0 && piece[got - 1] == '\r') --got;
        writer.AddCharacters(piece, got);
        if (end) return 0;
    }
}

template <class Socket>
LProcessResult ProcessRecvLine(LProcessInterface& iface, Socket& socket, LStringLongTemplate<char>& line,
                               unsigned ms) {
    LStringLongTemplateWriter<char> writer(line);
    return ProcessRecvLineToWriter(iface, socket, writer, ms);
}

// Into a 260-character buffer: at most 259 characters are kept, the rest of
// the line is read and dropped.
template <class Socket>
LProcessResult ProcessRecvLine(LProcessInterface& iface, Socket& socket, char* line, unsigned ms) {
    LFixedLengthStringWriterTemplate<char> writer(line, 260);
    return ProcessRecvLineToWriter(iface, socket, writer, ms);
}
