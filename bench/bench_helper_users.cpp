// The root helper's service pressed by eight local users at once, each
// attack beside the same legitimate client's run on the unloaded service:
// the client's served count, its median, 99th percentile and worst time to
// an answer, and the service's resident size before, at the peak and once
// the attack is over. The service and the attackers are the test suite's own
// (mach_server_peer, hostile_attacker), built here as helper_users_service
// and helper_users_attacker. Becoming other users takes root: the benchmark
// says so and measures nothing otherwise.
//
// Compare each attack's figures with the unloaded ones of the same run: on a
// shared machine the absolute times move with its load.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kAttackingUsers = 8;
constexpr unsigned kFirstAttacker = 61001;
constexpr unsigned kClientUser = 61020;
constexpr int kClientRequests = 100;
const char kService[] = "com.trelmsoftware.Zephon.VadHelper";

std::string Program(const char* name) {
    return std::string(ZEPHON_BINARY_DIR) + "/bench/peers/" + name;
}

// A child process, killed when it is let go of unless it has ended.
class Child {
public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Kill(); }

    // report: the descriptor the child gets as 3 (-1: /dev/null).
    bool Start(const std::vector<std::string>& arguments, int report = -1) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (report >= 0) {
            posix_spawn_file_actions_adddup2(&actions, report, 3);
        } else {
            posix_spawn_file_actions_addopen(&actions, 3, "/dev/null", O_WRONLY, 0);
        }
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        const int failed = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed != 0) m_pid = -1;
        return m_pid > 0;
    }
    // The exit status, -1 when it did not end in time.
    int WaitExit(Clock::duration timeout) {
        const auto deadline = Clock::now() + timeout;
        while (m_pid > 0) {
            int status = 0;
            const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            if (Clock::now() >= deadline) return -1;
            std::this_thread::sleep_for(milliseconds(20));
        }
        return -1;
    }
    void Kill() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

struct ClientFigures {
    int served = 0;
    long long worstUs = -1;
    long long medianUs = -1;
    long long p99Us = -1;
};

// The legitimate client of another user: kClientRequests requests on one
// connection, 20 ms apart.
ClientFigures RunClient(const std::string& socket) {
    ClientFigures figures;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return figures;
    Child client;
    const bool started = client.Start({Program("helper_users_attacker"), "client", socket,
                                       std::to_string(kClientRequests), "1", std::to_string(kClientUser)},
                                      fds[1]);
    ::close(fds[1]);
    if (!started || client.WaitExit(seconds(15 * kClientRequests)) != 0) {
        ::close(fds[0]);
        return figures;
    }
    char text[512] = {};
    const ssize_t got = ::read(fds[0], text, sizeof text - 1);
    ::close(fds[0]);
    int asked = 0;
    if (got <= 0 || std::sscanf(text, "served %d of %d worst %lld median %lld p99 %lld", &figures.served, &asked,
                                &figures.worstUs, &figures.medianUs, &figures.p99Us) != 5) {
        figures.served = 0;
    }
    return figures;
}

// Resident and peak resident bytes of a process.
size_t StatusBytes(pid_t pid, const char* field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stoull(line.substr(prefix.size())) * 1024;
    }
    return 0;
}

struct Attack {
    const char* kind;
    int count;
    int connections;
    // Held connections end only when the attacker is killed.
    bool holds;
};

constexpr Attack kAttacks[] = {
    {"idle", 32, 1, true},        {"heavy", 8, 4, false}, {"deaf", 20000, 4, false},
    {"slow", 3, 16, false},       {"churn", 375, 16, false}, {"descriptors", 40, 16, false},
};

void BM_EightUsers(benchmark::State& state) {
    const Attack& attack = kAttacks[state.range(0)];
    state.SetLabel(attack.kind);
    if (::geteuid() != 0) {
        state.SkipWithError("becoming other users takes root");
        return;
    }
    for (auto _ : state) {
        char folderTemplate[] = "/tmp/bench_helper_users.XXXXXX";
        const std::string folder = ::mkdtemp(folderTemplate) ? folderTemplate : "";
        if (folder.empty() || ::chmod(folder.c_str(), 0755) != 0) {
            state.SkipWithError("no folder for the service");
            return;
        }
        const std::string socket = folder + "/" + kService;
        Child service;
        service.Start({Program("helper_users_service"), folder, kService, "everyone"});
        const auto until = Clock::now() + seconds(30);
        struct stat st {};
        while (::stat(socket.c_str(), &st) != 0 && Clock::now() < until) std::this_thread::sleep_for(milliseconds(10));

        const ClientFigures alone = RunClient(socket);
        const size_t before = StatusBytes(service.Pid(), "VmRSS");
        std::vector<Child> attackers(kAttackingUsers);
        for (int i = 0; i < kAttackingUsers; ++i) {
            attackers[i].Start({Program("helper_users_attacker"), attack.kind, socket, std::to_string(attack.count),
                                std::to_string(attack.connections), std::to_string(kFirstAttacker + i)});
        }
        // Held connections are in place before the client comes.
        if (attack.holds) std::this_thread::sleep_for(seconds(1));
        if (std::string(attack.kind) == "slow") std::this_thread::sleep_for(milliseconds(500));
        const ClientFigures loaded = RunClient(socket);
        for (Child& attacker : attackers) {
            if (attack.holds) {
                attacker.Kill();
            } else if (attacker.WaitExit(seconds(120)) < 0) {
                attacker.Kill();
            }
        }
        const size_t peak = StatusBytes(service.Pid(), "VmHWM");
        // Settled: once it falls no further for a second, at most 20 s.
        size_t settled = StatusBytes(service.Pid(), "VmRSS");
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(seconds(1));
            const size_t now = StatusBytes(service.Pid(), "VmRSS");
            if (now >= settled) break;
            settled = now;
        }
        service.Kill();
        std::remove(socket.c_str());
        ::rmdir(folder.c_str());

        state.counters["served"] = loaded.served;
        state.counters["asked"] = kClientRequests;
        state.counters["median_us"] = double(loaded.medianUs);
        state.counters["p99_us"] = double(loaded.p99Us);
        state.counters["worst_us"] = double(loaded.worstUs);
        state.counters["alone_median_us"] = double(alone.medianUs);
        state.counters["alone_worst_us"] = double(alone.worstUs);
        state.counters["rss_before_KiB"] = double(before / 1024);
        state.counters["rss_peak_KiB"] = double(peak / 1024);
        state.counters["rss_settled_KiB"] = double(settled / 1024);
        std::printf("%-11s from %d users: served %d of %d, median %lld us, p99 %lld us, worst %lld us "
                    "(alone: median %lld us, worst %lld us); resident %zu KiB before, %zu KiB at the peak, "
                    "%zu KiB settled\n",
                    attack.kind, kAttackingUsers, loaded.served, kClientRequests, loaded.medianUs, loaded.p99Us,
                    loaded.worstUs, alone.medianUs, alone.worstUs, before / 1024, peak / 1024, settled / 1024);
    }
}
BENCHMARK(BM_EightUsers)->DenseRange(0, std::size(kAttacks) - 1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
