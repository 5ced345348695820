/*
 * Starts and drives the child processes of the hostile-peer tests. The service process listens on
 * a socket in a temporary folder. The Attacker processes and the client process report back over a
 * pipe that the child sees as descriptor 3. Further helpers read a process's descriptor limit and
 * usage from /proc. On that pipe, one byte means ready and the remaining text is the final report,
 * whose first line RunClient parses into figures. Attackers runs one Attacker per listed user at
 * the same time and gives all their exits one shared deadline.
 */
#include "tests/mac/driver/HelperTool/hostile_peer_support.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "tests/platform/xpc/process_usage.h"
#include "tests/test_folders.h"

namespace hostile {

namespace {

const char kService[] = "com.trelmsoftware.Zephon.VadHelper";

// A pipe whose read end is returned and whose write end is the child's
// descriptor 3 until it is closed here.
struct ReportPipe {
    xpc::UniqueFd read;
    xpc::UniqueFd write;
    bool Make() {
        int fds[2];
        // O_CLOEXEC keeps both ends out of other children, so only a child handed the write end
        // explicitly as descriptor 3 has it.
        if (::pipe2(fds, O_CLOEXEC) != 0) return false;
        read = xpc::UniqueFd(fds[0]);
        write = xpc::UniqueFd(fds[1]);
        return true;
    }
};

}  // namespace

std::vector<uid_t> AttackingUsers() {
    std::vector<uid_t> users;
    // Consecutive user ids: with 8 users, kFirstAttacker through kFirstAttacker + 7.
    for (int i = 0; i < kAttackingUsers; ++i) users.push_back(kFirstAttacker + static_cast<uid_t>(i));
    return users;
}

bool Service::Start(const std::string& policy, const std::vector<std::string>& options) {
    // Mode 0755 lets processes of other users reach the socket inside the folder.
    if (::chmod(m_folder.Path().c_str(), 0755) != 0) return false;
    std::vector<std::string> arguments{zephon_test::Program("mac_driver_helper_tool_mach_server_peer"), m_folder.Path(), kService, policy};
    arguments.insert(arguments.end(), options.begin(), options.end());
    // Start succeeds only once the socket file exists, waiting up to 30 seconds for it.
    return m_process.Start(arguments) && lxpc_test::WaitForPath(SocketPath(), std::chrono::seconds(30));
}

std::string Service::SocketPath() const {
    return m_folder.Path() + "/" + kService;
}

bool Attacker::Start(const std::string& kind, const std::string& socket, int count, int connections,
                     const std::string& user) {
    ReportPipe pipe;
    if (!pipe.Make()) return false;
    // m_report keeps the read end; the write end is passed to the child only as its descriptor 3.
    m_report = std::move(pipe.read);
    return m_process.Start({zephon_test::Program("mac_driver_helper_tool_hostile_attacker"), kind, socket, std::to_string(count), std::to_string(connections), user},
                           {{3, pipe.write.Get()}});
}

bool Attacker::WaitReady(std::chrono::milliseconds timeout) {
    pollfd p{m_report.Get(), POLLIN, 0};
    char byte = 0;
    // Ready means one byte arrives within the timeout; a timeout, an error or end of file gives
    // false.
    return ::poll(&p, 1, static_cast<int>(timeout.count())) == 1 && ::read(m_report.Get(), &byte, 1) == 1;
}

std::string Attacker::Report() {
    std::string text;
    char buffer[512];
    for (;;) {
        pollfd p{m_report.Get(), POLLIN, 0};
        // Reads until a second passes with nothing to read, or until end of file or an error;
        // whatever text was gathered is returned either way.
        if (::poll(&p, 1, 1000) != 1) break;
        const ssize_t got = ::read(m_report.Get(), buffer, sizeof buffer);
        if (got <= 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

bool Attackers::Start(const std::string& kind, const std::string& socket, int count, int connections) {
    const std::vector<uid_t> users = AttackingUsers();
    for (size_t i = 0; i < users.size(); ++i) {
        // Stops at the first start that fails; the ones already started keep running until Kill.
        if (!m_attackers[i].Start(kind, socket, count, connections, std::to_string(users[i]))) return false;
    }
    return true;
}

bool Attackers::WaitReady() {
    for (Attacker& attacker : m_attackers) {
        if (!attacker.WaitReady()) return false;
    }
    return true;
}

bool Attackers::WaitDone(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool done = true;
    for (Attacker& attacker : m_attackers) {
        // All waits share one deadline: each wait gets only the time left, clamped to zero, so
        // once the deadline has passed the remaining exits are only polled.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // done sits on the right of &&, so every child is still waited on after one of them fails.
        done = attacker.WaitExit(std::max(left, std::chrono::milliseconds(0))) == 0 && done;
    }
    return done;
}

void Attackers::Kill() {
    for (Attacker& attacker : m_attackers) attacker.Kill();
}

ClientFigures RunClient(const std::string& socket, int count, bool fresh, const std::string& user) {
    ClientFigures figures;
    figures.asked = count;
    // The client's connections argument is 2 when fresh and 1 otherwise.
    Attacker client;
    // Every request may take its whole wait: the client ends well before.
    if (!client.Start("client", socket, count, fresh ? 2 : 1, user) ||
        client.WaitExit(std::chrono::seconds(15 * count + 30)) != 0) {
        // A client that fails to start or does not exit with status 0 is killed, and served stays
        // at 0.
        client.Kill();
        return figures;
    }
    const std::string report = client.Report();
    int asked = 0;
    // The first line must carry all five numbers: "served 20 of 20 worst 900 median 300 p99 800"
    // fills served and the three times. The asked count it prints is read and dropped, and
    // figures.asked keeps count.
    if (std::sscanf(report.c_str(), "served %d of %d worst %lld median %lld p99 %lld", &figures.served,
                    &asked, &figures.worstUs, &figures.medianUs, &figures.p99Us) != 5) {
        // Fewer than five fields counts as nothing served, even though some times may already be
        // filled.
        figures.served = 0;
        return figures;
    }
    // Everything after the first line is the data, minus one trailing newline.
    const size_t newline = report.find('\n');
    if (newline != std::string::npos) {
        figures.data = report.substr(newline + 1);
        if (!figures.data.empty() && figures.data.back() == '\n') figures.data.pop_back();
    }
    return figures;
}

bool StartWithDescriptorLimit(unsigned long limit, const std::function<bool()>& start) {
    struct rlimit saved;
    // Only the soft limit is lowered and the hard limit is kept, so the soft limit can be raised
    // back to saved afterwards without privilege.
    if (getrlimit(RLIMIT_NOFILE, &saved) != 0) return false;
    struct rlimit low = saved;
    low.rlim_cur = limit;
    if (setrlimit(RLIMIT_NOFILE, &low) != 0) return false;
    const bool started = start();
    // The old limit is restored even when start failed; a failed restore also makes the result
    // false.
    return setrlimit(RLIMIT_NOFILE, &saved) == 0 && started;
}

unsigned long long DescriptorLimitOf(pid_t pid) {
    std::ifstream limits("/proc/" + std::to_string(pid) + "/limits");
    std::string line;
    // The value column of the "Max open files" line starts at offset 26, as in the line shape
    // shown; stoull reads the soft limit and stops at the spaces that follow.
    while (std::getline(limits, line)) {
        // "Max open files            1024                 4096                 files"
        if (line.rfind("Max open files", 0) == 0) return std::stoull(line.substr(26));
    }
    // Returns 0 when the file cannot be opened or has no such line.
    return 0;
}

Usage UsageOf(pid_t pid) {
    // The three figures come from separate reads, not one snapshot, so a process that changes in
    // between gives mixed figures.
    return {xpc_test::ThreadCount(pid), xpc_test::DescriptorCount(pid), xpc_test::ResidentBytes(pid)};
}

}  // namespace hostile
