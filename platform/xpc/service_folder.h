#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace xpc {

// Where named services put their sockets: $XDG_RUNTIME_DIR/zephon, or
// /run/user/UID/zephon when the variable is not set to an absolute path.
std::string DefaultServiceFolder();

// Creates the folder with the mode when it is missing (its parent must
// exist). True when it is a real folder (not a link) owned by this user that
// no other user can write into.
bool EnsureServiceFolder(const std::string& folder, mode_t mode);

// A service name is a plain file name: not empty, no slash, no zero byte,
// not "." or "..".
bool IsValidServiceName(std::string_view name);

// The socket path of a service: the folder (the default one when empty) and
// the name. False for an invalid name or a path too long for a socket address.
bool MakeServicePath(std::string_view folder, std::string_view name, std::string* path);

} // namespace xpc
