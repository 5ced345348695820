#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace xpc {

// Where logind (or elogind) keeps the state of seats and sessions.
constexpr const char kLogindStateFolder[] = "/run/systemd";

// Whether logind runs: it always keeps a file for "seat0" while it does.
bool IsLogindRunning(const std::string& stateFolder = kLogindStateFolder);

// The users whose session is the active one of a local seat, as logind
// records them ("ACTIVE_UID=" of each seat's file). Empty where logind does
// not run.
std::vector<uid_t> ActiveSeatUsers(const std::string& stateFolder = kLogindStateFolder);

// Who a service puts first when it is pressed: root, and the users whose
// session is active on a seat. Where logind does not run, root alone. The
// seats are read again at most once a second.
std::function<bool(uid_t)> RootOrActiveSeatUser(std::string stateFolder = kLogindStateFolder);

} // namespace xpc
