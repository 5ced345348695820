// Plays the other processes of the multi-process tests:
//   service FOLDER NAME   a named service: answers "echo" requests with its pid,
//                         keeps the endpoint of "NEW_ENDPOINT" and hands it to
//                         whoever sends "REQUEST_ENDPOINT" (also pushed later)
//   activated NAME        the same service on the listening socket passed as
//                         descriptor 3 (LISTEN_FDS); it sets LISTEN_PID to its
//                         own pid, as a service manager does in the child
//   driver FOLDER NAME    asks the service for the endpoint, connects to it and
//                         sends "hello from driver" as a request; exits 0 once
//                         that is answered
// A serving process writes one byte to descriptor 4 when it listens.
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/xpc/xpc_connection.h"
#include "platform/xpc/xpc_endpoint.h"

namespace {

constexpr int kReadyFd = 4;
constexpr int kWaitMs = 5000;

std::mutex g_mutex;
xpc::Endpoint* g_endpoint = nullptr;
xpc::Connection* g_driver = nullptr;
std::vector<xpc::Connection*> g_peers;

void SendEndpoint(xpc::Connection* connection, xpc::Dictionary* message)
{
    if (g_endpoint) {
        message->SetValue("SEND_ENDPOINT", g_endpoint);
    }
    connection->Send(message);
}

void HandleRequest(xpc::Connection* connection, xpc::Dictionary* message)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    xpc::Ref<xpc::Dictionary> reply = xpc::Ref<xpc::Dictionary>::Adopt(message->CreateReply());
    if (auto* endpoint = message->GetValue("NEW_ENDPOINT"); endpoint && endpoint->GetType() == xpc::Type::Endpoint) {
        endpoint->Retain();
        if (g_endpoint) {
            g_endpoint->Release();
        }
        g_endpoint = static_cast<xpc::Endpoint*>(endpoint);
        if (reply) {
            reply->SetBool("NEW_ENDPOINT_REPLY", true);
            connection->Send(reply.Get());
        }
        if (g_driver) {
            xpc::Ref<xpc::Dictionary> push = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
            SendEndpoint(g_driver, push.Get());
        }
        return;
    }
    if (message->GetBool("REQUEST_ENDPOINT")) {
        g_driver = connection;
        if (reply) {
            SendEndpoint(connection, reply.Get());
        }
        return;
    }
    const char* text = message->GetString("text");
    if (reply && text && std::strcmp(text, "echo") == 0) {
        reply->SetString("text", "echo");
        reply->SetInt64("number", ::getpid());
        connection->Send(reply.Get());
    }
}

void OnPeerEvent(const xpc::Event& event)
{
    if (event.kind == xpc::EventKind::Message) {
        HandleRequest(event.connection, event.message);
    }
}

int Serve(xpc::Connection* listener)
{
    if (!listener) {
        return 3;
    }
    listener->SetEventHandler([](const xpc::Event& event) {
        if (event.kind != xpc::EventKind::NewPeer) {
            return;
        }
        event.peer->Retain();
        event.peer->SetEventHandler(OnPeerEvent);
        event.peer->Resume();
        std::lock_guard<std::mutex> lock(g_mutex);
        g_peers.push_back(event.peer);
    });
    listener->Resume();
    char ready = 'R';
    if (::write(kReadyFd, &ready, 1) != 1) {
        return 4;
    }
    for (;;) {
        ::pause(); // until the test ends us
    }
}

// Static, since the service's queue may still be finishing an event as the
// driver returns.
std::mutex g_driverMutex;
std::condition_variable g_pushedChanged;
xpc::Endpoint* g_pushed = nullptr;

int RunDriver(const char* folder, const char* name)
{
    auto& mutex = g_driverMutex;
    auto& changed = g_pushedChanged;
    auto& pushed = g_pushed;

    xpc::Ref<xpc::Connection> service = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateToService(name, folder));
    if (!service) {
        return 10;
    }
    service->SetEventHandler([](const xpc::Event& event) {
        xpc::Object* endpoint = event.message ? event.message->GetValue("SEND_ENDPOINT") : nullptr;
        if (!endpoint) {
            return;
        }
        std::lock_guard<std::mutex> lock(g_driverMutex);
        endpoint->Retain();
        if (g_pushed) {
            g_pushed->Release();
        }
        g_pushed = static_cast<xpc::Endpoint*>(endpoint);
        g_pushedChanged.notify_all();
    });
    service->Resume();

    xpc::Ref<xpc::Dictionary> request = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    request->SetBool("REQUEST_ENDPOINT", true);
    xpc::Error error = xpc::Error::None;
    xpc::Ref<xpc::Dictionary> reply =
        xpc::Ref<xpc::Dictionary>::Adopt(service->SendWithReplySync(request.Get(), kWaitMs, &error));
    if (!reply) {
        return 11;
    }
    xpc::Ref<xpc::Endpoint> endpoint;
    if (xpc::Object* object = reply->GetValue("SEND_ENDPOINT")) {
        endpoint = xpc::Ref<xpc::Endpoint>::Share(static_cast<xpc::Endpoint*>(object));
    } else {
        // Nobody registered yet: the endpoint comes as a pushed message.
        std::unique_lock<std::mutex> lock(mutex);
        if (!changed.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] { return pushed != nullptr; })) {
            return 12;
        }
        endpoint = xpc::Ref<xpc::Endpoint>::Adopt(pushed);
        pushed = nullptr;
    }

    xpc::Ref<xpc::Connection> app = xpc::Ref<xpc::Connection>::Adopt(xpc::Connection::CreateFromEndpoint(endpoint.Get()));
    if (!app) {
        return 13;
    }
    app->SetEventHandler([](const xpc::Event&) {});
    app->Resume();
    xpc::Ref<xpc::Dictionary> hello = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    hello->SetString("text", "hello from driver");
    hello->SetInt64("number", ::getpid());
    xpc::Ref<xpc::Dictionary> answer =
        xpc::Ref<xpc::Dictionary>::Adopt(app->SendWithReplySync(hello.Get(), kWaitMs, &error));
    app->Cancel();
    service->Cancel();
    std::lock_guard<std::mutex> lock(mutex);
    if (pushed) {
        pushed->Release();
    }
    return answer ? 0 : 14;
}

} // namespace

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "service" && argc == 4) {
        xpc::ListenerOptions options;
        options.folder = argv[2];
        options.acceptActivation = false;
        return Serve(xpc::Connection::CreateServiceListener(argv[3], options));
    }
    if (mode == "activated" && argc == 3) {
        ::setenv("LISTEN_PID", std::to_string(::getpid()).c_str(), 1);
        xpc::ListenerOptions options;
        options.folder = "/nonexistent/zephon-activation-only";
        return Serve(xpc::Connection::CreateServiceListener(argv[2], options));
    }
    if (mode == "driver" && argc == 4) {
        return RunDriver(argv[2], argv[3]);
    }
    std::fprintf(stderr, "usage: %s service FOLDER NAME | activated NAME | driver FOLDER NAME\n", argv[0]);
    return 2;
}
