#pragma once
// The programs that the helper and the installation run: started with an
// argument list, never a shell, and judged by their exit status.

#include <sys/types.h>

#include <string>
#include <vector>

// True when the program ran and exited with status 0; else false with the
// reason, and the exit status (-1 when it did not exit) when asked for.
bool LRunCommand(const std::vector<std::string>& arguments, std::string& reason, int* exitStatus = nullptr);

// True where systemd manages the system.
bool LIsSystemdRunning();

// The restart command configured in kVADAudioServerRestartFile, with "%u"
// and "%n" put in for the user; empty when there is none or the file is
// not protected (the reason then says why).
std::vector<std::string> LGetConfiguredRestartCommand(uid_t uid, std::string& reason);

// The command that restarts the user's audio-server host: the configured
// one, else where the user's systemd manager runs (and the install root is
// "/") its unit's restart; empty when there is none. For this process's own
// user it needs no rights of another user.
std::vector<std::string> LGetRestartCoreAudioCommand(uid_t uid);

// The audio-server host of the application whose driver is installed: the
// one of the application folder the helper's service names, else of the
// running application. Empty when neither is known.
std::string LGetAudioServerProgram();

// Restarts the audio-server host of the user, so that it loads the driver
// installed now: with the command above, or directly (the host its pid file
// names is stopped and started again) where there is none or the user has
// no unit of the host. A host that did not run is started.
bool LRestartCoreAudio(uid_t uid, std::string& reason);
