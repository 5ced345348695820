#pragma once
#include <sys/types.h>

#include <string_view>

// Sockets handed over by a service manager that started this process for its
// socket (systemd's LISTEN_PID, LISTEN_FDS and LISTEN_FDNAMES): descriptors
// from 3 on, meant only for the process whose id LISTEN_PID names.
namespace xpc {

constexpr int kFirstActivatedFd = 3;
constexpr int kMaxActivatedFds = 64;

// Which descriptor was passed for the service: the one whose name in
// LISTEN_FDNAMES is the service name, else the only one passed; -1 when the
// variables are missing, malformed or meant for another process.
int FindActivatedSocket(const char* listenPid, const char* listenFds, const char* fdNames, pid_t self,
                        std::string_view serviceName);

// Finds the descriptor from this process's environment and takes it when it
// is a listening SOCK_SEQPACKET Unix socket that was not taken before; it is
// made close-on-exec and non-blocking. -1 when there is none.
int TakeActivatedSocket(std::string_view serviceName);

} // namespace xpc
