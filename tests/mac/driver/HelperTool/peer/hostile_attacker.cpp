// Plays a hostile local user, or a legitimate client, against the helper's
// service over its socket, in a process of its own:
//   hostile_attacker KIND SOCKET COUNT CONNECTIONS UID
// UID: the user to become first ("-": stay). Descriptor 3, when open, is
// where it reports: one byte once an attack that holds its connections is in
// place, or the client's figures.
// KIND:
//   refused     COUNT connections that each send a request carrying
//               descriptors, then hold on
//   idle        COUNT connections that send nothing, then hold on
//   malformed   COUNT one-byte frames, connecting again when dropped
//   heavy       on each connection a slow request, then COUNT of the largest
//               frames, each of thousands of small entries
//   deaf        on each connection COUNT requests whose replies are never
//               read; ends well once the service has closed them all
//   slow        on each connection COUNT requests that keep a handler busy
//               for a second each, replies read
//   churn       COUNT connections in all, at most CONNECTIONS open at once,
//               each sending a request
//   descriptors on each connection a slow request, then COUNT frames
//               carrying the most descriptors a frame may, connecting again
//               when dropped
//   client      COUNT requests one after the other, 20 ms apart, on one
//               connection (on a new one each time with CONNECTIONS above
//               1), each awaited;
//               reports "served S of N worst W median M p99 P"
//               (microseconds) and
//               the text of the last reply's data
// Exits 0 when the attack ran to its end.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/xpc/frame_socket.h"
#include "platform/xpc/unique_fd.h"
#include "platform/xpc/xpc_codec.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReport = 3;
// A request the legitimate client waits for at most this long.
constexpr auto kReplyWait = std::chrono::seconds(10);
// Between two requests of the legitimate client, so that its requests span
// the attack.
constexpr auto kClientPause = std::chrono::milliseconds(20);

xpc::UniqueFd ConnectTo(const std::string& path) {
    xpc::UniqueFd fd(::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (!fd.IsValid() || ::connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
    return fd;
}

std::vector<uint8_t> Frame(xpc::FrameKind kind, uint64_t id, const xpc::Dictionary& body) {
    xpc::EncodedFrame frame;
    if (!xpc::EncodeFrame(kind, id, body, &frame)) return {};
    return frame.bytes;
}

std::vector<uint8_t> LoadRequest(uint64_t id, const std::string& path) {
    xpc::Ref<xpc::Dictionary> body = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    body->SetString("LOAD_DRIVER", path.c_str());
    return Frame(xpc::FrameKind::Request, id, *body);
}

// False once the service has closed the connection.
bool SendBytes(int fd, const std::vector<uint8_t>& bytes, const int* descriptors = nullptr, size_t count = 0) {
    for (;;) {
        xpc::IoResult result = xpc::SendDatagram(fd, bytes.data(), bytes.size(), descriptors, count);
        if (result == xpc::IoResult::Done) return true;
        if (result != xpc::IoResult::WouldBlock) return false;
        pollfd p{fd, POLLOUT, 0};
        ::poll(&p, 1, 100);
    }
}

void SignalReady() {
    const char byte = 'r';
    (void)!::write(kReport, &byte, 1);
}

// Runs the body once for each connection, each on a thread of its own;
// true when every one ended well.
bool OnEachConnection(int connections, const std::function<bool(int)>& body) {
    std::atomic<bool> ok{true};
    std::vector<std::thread> threads;
    for (int i = 0; i < connections; ++i) {
        threads.emplace_back([&, i] {
            if (!body(i)) ok = false;
        });
    }
    for (auto& thread : threads) thread.join();
    return ok;
}

// The reply to the request with the id, or null when the connection ended
// or no reply came in time.
xpc::Ref<xpc::Dictionary> AwaitReply(int fd, uint64_t id) {
    std::vector<uint8_t> buffer(xpc::kMaxFrameBytes);
    const auto deadline = Clock::now() + kReplyWait;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        size_t size = 0;
        bool truncated = false;
        std::vector<xpc::UniqueFd> descriptors;
        xpc::IoResult result = xpc::ReceiveDatagram(fd, buffer, &size, &descriptors, &truncated);
        if (result == xpc::IoResult::WouldBlock) continue;
        if (result != xpc::IoResult::Done) return {};
        xpc::DecodedFrame frame;
        if (xpc::DecodeFrame(buffer.data(), size, std::move(descriptors), &frame) == xpc::DecodeStatus::Ok &&
            frame.kind == xpc::FrameKind::Reply && frame.id == id) {
            return std::move(frame.body);
        }
    }
    return {};
}

int AttackRefused(const std::string& path, int count) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return 2;
    const int carried[4] = {pipeFds[0], pipeFds[1], pipeFds[0], pipeFds[1]};
    std::vector<xpc::UniqueFd> held;
    for (int i = 0; i < count; ++i) {
        xpc::UniqueFd fd = ConnectTo(path);
        if (!fd.IsValid()) return 3;
        SendBytes(fd.Get(), LoadRequest(1, "/refused"), carried, 4);
        held.push_back(std::move(fd));
    }
    SignalReady();
    ::pause();
    return 0;
}

int AttackIdle(const std::string& path, int count) {
    std::vector<xpc::UniqueFd> held;
    for (int i = 0; i < count; ++i) {
        xpc::UniqueFd fd = ConnectTo(path);
        if (fd.IsValid()) held.push_back(std::move(fd));
    }
    SignalReady();
    ::pause();
    return 0;
}

int AttackMalformed(const std::string& path, int count) {
    const std::vector<uint8_t> garbage{1};
    xpc::UniqueFd fd;
    for (int sent = 0; sent < count;) {
        if (!fd.IsValid()) fd = ConnectTo(path);
        if (!fd.IsValid()) return 3;
        if (SendBytes(fd.Get(), garbage)) {
            ++sent;
        } else {
            fd.Reset();
        }
    }
    return 0;
}

// The largest frame of thousands of small entries, which cost many times
// their size once decoded.
std::vector<uint8_t> HeavyFrame() {
    xpc::Ref<xpc::Dictionary> body = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    char key[16];
    for (int i = 0;; ++i) {
        std::snprintf(key, sizeof key, "k%05d", i);
        body->SetBool(key, true);
        xpc::EncodedFrame probe;
        if (i % 256 == 0 && (!xpc::EncodeFrame(xpc::FrameKind::Message, 0, *body, &probe) ||
                             probe.bytes.size() > xpc::kMaxFrameBytes - 4096)) {
            break;
        }
    }
    return Frame(xpc::FrameKind::Message, 0, *body);
}

int AttackHeavy(const std::string& path, int count, int connections) {
    const std::vector<uint8_t> heavy = HeavyFrame();
    if (heavy.empty()) return 2;
    return OnEachConnection(connections, [&](int) {
               xpc::UniqueFd fd = ConnectTo(path);
               if (!fd.IsValid() || !SendBytes(fd.Get(), LoadRequest(1, "/slow"))) return false;
               for (int i = 0; i < count; ++i) {
                   if (!SendBytes(fd.Get(), heavy)) return false;
               }
               return true;
           })
               ? 0
               : 4;
}

int AttackDeaf(const std::string& path, int count, int connections) {
    const std::string padding(100, 'p');
    return OnEachConnection(connections, [&](int) {
               xpc::UniqueFd fd = ConnectTo(path);
               if (!fd.IsValid()) return false;
               for (int i = 0; i < count; ++i) {
                   if (!SendBytes(fd.Get(), LoadRequest(i + 1, "/deaf/" + padding))) break;
               }
               // Read what came before the end; the end must come.
               std::vector<uint8_t> buffer(xpc::kMaxFrameBytes);
               const auto deadline = Clock::now() + std::chrono::seconds(30);
               while (Clock::now() < deadline) {
                   pollfd p{fd.Get(), POLLIN, 0};
                   if (::poll(&p, 1, 1000) <= 0) continue;
                   ssize_t n = ::recv(fd.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
                   if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
               }
               return false;
           })
               ? 0
               : 5;
}

int AttackSlow(const std::string& path, int count, int connections) {
    return OnEachConnection(connections, [&](int) {
               xpc::UniqueFd fd = ConnectTo(path);
               if (!fd.IsValid()) return false;
               for (int i = 0; i < count; ++i) {
                   // Refused or dropped: the attack goes on with what it has.
                   if (!SendBytes(fd.Get(), LoadRequest(i + 1, "/slow")) || !AwaitReply(fd.Get(), i + 1)) break;
               }
               return true;
           })
               ? 0
               : 4;
}

int AttackChurn(const std::string& path, int count, int connections) {
    std::deque<xpc::UniqueFd> open;
    for (int i = 0; i < count; ++i) {
        xpc::UniqueFd fd = ConnectTo(path);
        if (!fd.IsValid()) return 3;
        SendBytes(fd.Get(), LoadRequest(1, "/churn"));
        open.push_back(std::move(fd));
        if (static_cast<int>(open.size()) > connections) open.pop_front();
    }
    return 0;
}

int AttackDescriptors(const std::string& path, int count, int connections) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return 2;
    std::vector<int> carried(xpc::kMaxFrameDescriptors);
    for (size_t i = 0; i < carried.size(); ++i) carried[i] = pipeFds[i % 2];
    xpc::Ref<xpc::Dictionary> body = xpc::Ref<xpc::Dictionary>::Adopt(xpc::Dictionary::Create());
    body->SetString("LOAD_DRIVER", "/descriptors");
    for (size_t i = 0; i < carried.size(); ++i) body->SetFd("fd" + std::to_string(i), carried[i]);
    xpc::EncodedFrame frame;
    if (!xpc::EncodeFrame(xpc::FrameKind::Message, 0, *body, &frame)) return 2;
    return OnEachConnection(connections, [&](int) {
               xpc::UniqueFd fd;
               // Refused again and again, it gives up after a while.
               for (int sent = 0, tries = 0; sent < count && tries < 8 * count; ++tries) {
                   // A slow request first: what follows waits in the service.
                   if (!fd.IsValid()) {
                       fd = ConnectTo(path);
                       if (fd.IsValid()) SendBytes(fd.Get(), LoadRequest(1, "/slow"));
                   }
                   if (!fd.IsValid()) return false;
                   if (SendBytes(fd.Get(), frame.bytes, frame.descriptors.data(), frame.descriptors.size())) {
                       ++sent;
                   } else {
                       fd.Reset();
                   }
               }
               return true;
           })
               ? 0
               : 3;
}

int RunClient(const std::string& path, int count, bool freshEach) {
    static const char driver[] = "/Applications/Zephon.app/Contents/PlugIns/ZephonVirtualAudioDevice.driver";
    std::vector<int64_t> served;
    std::string lastData;
    xpc::UniqueFd fd;
    for (int i = 0; i < count; ++i) {
        if (i > 0) std::this_thread::sleep_for(kClientPause);
        if (freshEach) fd.Reset();
        const auto start = Clock::now();
        if (!fd.IsValid()) fd = ConnectTo(path);
        xpc::Ref<xpc::Dictionary> reply;
        if (fd.IsValid() && SendBytes(fd.Get(), LoadRequest(i + 1, driver))) reply = AwaitReply(fd.Get(), i + 1);
        if (!reply) {
            fd.Reset(); // refused or dropped: the next request connects again
            continue;
        }
        served.push_back(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
        size_t length = 0;
        const void* data = reply->GetData("AUDIO_DATA", &length);
        lastData.assign(static_cast<const char*>(data ? data : ""), data ? length : 0);
    }
    std::vector<int64_t> sorted = served;
    std::sort(sorted.begin(), sorted.end());
    const long long worst = sorted.empty() ? -1 : sorted.back();
    const long long median = sorted.empty() ? -1 : sorted[sorted.size() / 2];
    const long long p99 = sorted.empty() ? -1 : sorted[(sorted.size() * 99 + 99) / 100 - 1];
    char line[512];
    std::snprintf(line, sizeof line, "served %zu of %d worst %lld median %lld p99 %lld\n%s\n", served.size(), count,
                  worst, median, p99, lastData.c_str());
    (void)!::write(kReport, line, std::strlen(line));
    return 0;
}

bool BecomeUser(const std::string& user) {
    if (user == "-") return true;
    const uid_t uid = static_cast<uid_t>(std::strtoul(user.c_str(), nullptr, 10));
    return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0 && ::getuid() == uid;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return 1;
    ::signal(SIGPIPE, SIG_IGN);
    const std::string kind = argv[1];
    const std::string path = argv[2];
    const int count = std::atoi(argv[3]);
    const int connections = std::max(1, std::atoi(argv[4]));
    if (!BecomeUser(argv[5])) return 6;
    if (kind == "refused") return AttackRefused(path, count);
    if (kind == "idle") return AttackIdle(path, count);
    if (kind == "malformed") return AttackMalformed(path, count);
    if (kind == "heavy") return AttackHeavy(path, count, connections);
    if (kind == "deaf") return AttackDeaf(path, count, connections);
    if (kind == "slow") return AttackSlow(path, count, connections);
    if (kind == "churn") return AttackChurn(path, count, connections);
    if (kind == "descriptors") return AttackDescriptors(path, count, connections);
    if (kind == "client") return RunClient(path, count, connections > 1);
    return 7;
}
