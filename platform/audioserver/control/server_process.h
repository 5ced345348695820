#pragma once
// The audio server of a user as a process, where no service manager runs
// it: stopped and started again directly. A process counts as the user's
// server only when the kernel reports it running the server's program for
// that user; the pid file (pid_file.h) is only where to look. Root may act
// for another user; the new server then runs with that user's rights alone.

#include <sys/types.h>

#include <string>
#include <vector>

namespace audioserver {

// What a restart keeps of the server it stopped.
struct StoppedServer {
    pid_t pid = 0;                          // 0: none was running
    std::vector<std::string> arguments;     // after the program's name
    std::vector<std::string> environment;   // NAME=value, of kCarriedVariables
};

// The variables a server started for another user takes over from the
// server it replaces: where its sound server and runtime folder are.
extern const char* const kCarriedVariables[2];

// Stops the user's running server (SIGTERM, SIGKILL when it has not ended
// after a while) and waits until it has ended. True when none runs any
// more, also when none ran.
bool StopServer(uid_t uid, const std::string& program, StoppedServer& stopped, std::string& reason);

// Starts the program for the user in a session of its own, with the
// arguments, and waits until it names itself in its pid file. For another
// user (as root) it runs with only that user's rights and a small
// environment: home, names, path, the install root, and the carried
// variables (else the user's runtime folder). Root starts only a program
// that is protected (protected_path.h), for itself or another user.
bool StartServer(uid_t uid, const std::string& program, const StoppedServer& previous, std::string& reason);

// StopServer, then StartServer with what the stopped one had.
bool RestartServer(uid_t uid, const std::string& program, std::string& reason);

} // namespace audioserver
