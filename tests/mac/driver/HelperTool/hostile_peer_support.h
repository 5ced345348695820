#pragma once
// What the hostile-peer tests share: the service in a process of its own
// (mach_server_peer), attackers and legitimate clients as processes of other
// users (hostile_attacker), and what the service holds as /proc reports it.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/xpc/unique_fd.h"
#include "tests/mac/audio/xpc/lxpc_test_support.h"

namespace hostile {

// Local users that no account names, played by attackers and clients; the
// kernel reports them like any other.
constexpr int kAttackingUsers = 8;
constexpr uid_t kFirstAttacker = 61001;
// An ordinary user that is not among the attackers, and one whose session
// is the active one of a seat.
constexpr uid_t kOrdinaryUser = 61020;
constexpr uid_t kSeatUser = 61021;
constexpr uid_t kNobody = 65534;

std::vector<uid_t> AttackingUsers();

// The service of the helper in a folder every user can reach.
class Service {
public:
    // options: the further arguments of mach_server_peer.
    bool Start(const std::string& policy, const std::vector<std::string>& options = {});
    void Stop() { m_process.Kill(); }
    pid_t Pid() const { return m_process.Pid(); }
    std::string SocketPath() const;
    const std::string& Folder() const { return m_folder.Path(); }

private:
    lxpc_test::TempFolder m_folder;
    lxpc_test::ChildProcess m_process;
};

// One attacker process (hostile_attacker).
class Attacker {
public:
    // user: "-" stays this process's user.
    bool Start(const std::string& kind, const std::string& socket, int count, int connections,
               const std::string& user);
    // True once an attack that holds its connections has them in place.
    bool WaitReady(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // The exit status, -1 when it did not end in time.
    int WaitExit(std::chrono::milliseconds timeout) { return m_process.WaitExit(timeout); }
    void Kill() { m_process.Kill(); }
    // What it reported on descriptor 3, once it has ended.
    std::string Report();

private:
    lxpc_test::ChildProcess m_process;
    xpc::UniqueFd m_report;
};

// The same attack from each of the attacking users at once.
class Attackers {
public:
    bool Start(const std::string& kind, const std::string& socket, int count, int connections);
    bool WaitReady();
    // True when every attack ran to its end in time with status 0.
    bool WaitDone(std::chrono::milliseconds timeout);
    void Kill();

private:
    std::vector<Attacker> m_attackers{static_cast<size_t>(kAttackingUsers)};
};

// What a legitimate client saw: requests asked and answered, the slowest and
// the median and 99th percentile time to an answer, and the data of the last
// answer.
struct ClientFigures {
    int served = 0;
    int asked = 0;
    long long worstUs = -1;
    long long medianUs = -1;
    long long p99Us = -1;
    std::string data;
};

// A legitimate client of the user: count requests, each on a new
// connection when fresh, one after the other; the figures once it is done.
// Not served at all when the client did not end in time.
ClientFigures RunClient(const std::string& socket, int count, bool fresh, const std::string& user);

// Runs start (which starts a process) with this process's soft descriptor
// limit lowered to limit, so that the process inherits it; the limit is
// set back afterwards. False when the limit could not be changed or start
// failed.
bool StartWithDescriptorLimit(unsigned long limit, const std::function<bool()>& start);
// The soft descriptor limit of a process; 0 when it cannot be read.
unsigned long long DescriptorLimitOf(pid_t pid);

// Threads, descriptors and resident memory of a process.
struct Usage {
    int threads = 0;
    int descriptors = 0;
    size_t resident = 0;
};
Usage UsageOf(pid_t pid);

}  // namespace hostile
