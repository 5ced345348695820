#pragma once
// What the server tests share: a recorder that also hears of refused peers,
// and a way to run a server's Start on this (the main) thread while another
// thread plays the clients.

#include <functional>

#include "mac/driver/HelperTool/xpc_server_event_notify.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace lxpc_test {

class ServerRecorder : public RecordingNotifyT<LXPCServerEventNotify> {
public:
    void EvInvalidConnectionAttempt() override {
        SeenEvent event;
        event.kind = EventKind::InvalidAttempt;
        record.Add(std::move(event));
    }
};

// Runs start (which serves until the main loop ends) on the calling thread
// and body on another thread, then ends the main loop.
void ServeWhile(const std::function<void()>& start, const std::function<void()>& body);

}  // namespace lxpc_test
