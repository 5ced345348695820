#pragma once
// Stand-ins for the driver's peers in tests: a helper that serves the
// helper's service in a folder and answers "REQUEST_ENDPOINT" with the
// endpoint it holds (or without one), and an application with an endpoint
// that records what the driver sends it.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/xpc/xpc_connection.h"
#include "platform/xpc/xpc_endpoint.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

class FakeHelper {
public:
    explicit FakeHelper(const std::string& folder);
    ~FakeHelper();

    bool IsListening() const { return m_listener != nullptr; }
    // The endpoint the replies carry from now on (null: none).
    void SetEndpoint(xpc::Endpoint* endpoint);
    // Sends "SEND_ENDPOINT" with the endpoint to every connected driver.
    void Push(xpc::Endpoint* endpoint);
    int Requests() const { return m_requests.load(); }
    bool WaitForRequests(int count);
    int Peers();

private:
    void Answer(xpc::Connection* peer, xpc::Dictionary* message);

    xpc::Connection* m_listener = nullptr;
    std::mutex m_mutex;
    std::vector<xpc::Connection*> m_peers;
    xpc::Endpoint* m_endpoint = nullptr;
    std::atomic<int> m_requests{0};
};

// The application's side: an anonymous listener whose endpoint the helper
// hands out, and the messages that reach it.
class FakeApplication {
public:
    FakeApplication();
    ~FakeApplication();

    xpc::Endpoint* Endpoint() const { return m_endpoint; }
    lxpc_test::EventRecord& Record() { return m_notify.record; }
    // Every "AUDIO_DATA" received so far as floats, in order.
    std::vector<float> Audio();
    std::vector<double> Volumes();

private:
    lxpc_test::RecordingNotifyT<LXPCEventNotify> m_notify{true};
    int32_t m_id = 0;
    xpc::Endpoint* m_endpoint = nullptr;
};
