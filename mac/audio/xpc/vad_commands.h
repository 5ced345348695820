#pragma once
// The programs that the helper and the installation run: started with an
// argument list, never a shell, and judged by their exit status.

#include <sys/types.h>

#include <string>
#include <vector>

// True when the program ran and exited with status 0; else false with the
// reason.
bool LRunCommand(const std::vector<std::string>& arguments, std::string& reason);

// True where systemd manages the system.
bool LIsSystemdRunning();

// The command that restarts the user's audio-server host (see
// kVADAudioServerRestartVariable); empty when there is none. For this
// process's own user it needs no rights of another user.
std::vector<std::string> LGetRestartCoreAudioCommand(uid_t uid);

// Restarts the audio-server host of the user, so that it loads the driver
// installed now.
bool LRestartCoreAudio(uid_t uid, std::string& reason);
