#pragma once
// Moving one block of bytes over a non-blocking pipe socket, in waits that a
// stop request cuts short.

#include <cstddef>

#include "library/system/threads/named_pipe.h"
#include "library/system/threads/process_interface.h"

// Sends all length bytes. 0 when they are sent; 1 on a stop request; 2 when
// the pipe is not open, the send fails, or the socket stays unwritable for
// timeoutMs milliseconds in all.
LProcessResult ProcessSend(LProcessInterface& progress, LNamedPipeRef pipe, const void* data, size_t length,
                           unsigned timeoutMs);

// Receives exactly length bytes, waiting without limit for each part. 0 when
// they all arrived; 1 on a stop request; 2 when the peer closed first or the
// receive failed.
LProcessResult ProcessRecvBytes(LProcessInterface& progress, LNamedPipeRef pipe, void* data, size_t length);
