/*
 * Works out where named services keep their sockets, makes sure that folder exists and belongs to
 * this user alone, and joins a checked service name onto it to form a socket path.
 */
#include "platform/xpc/service_folder.h"

#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace xpc {

std::string DefaultServiceFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        return std::string(runtime) + "/zephon";
    }
    return "/run/user/" + std::to_string(::geteuid()) + "/zephon";
}

bool EnsureServiceFolder(const std::string& folder, mode_t mode)
{
    if (folder.empty()) {
        return false;
    }
    if (::mkdir(folder.c_str(), mode) == 0) {
        // The umask may have taken bits away; set exactly what was asked.
        ::chmod(folder.c_str(), mode);
    } else if (errno != EEXIST) {
        return false;
    }
    struct stat st {};
    // lstat does not follow a link, so a link to a folder fails the S_ISDIR test; an existing
    // folder passes only if it already has the right owner and bits, since chmod runs only when
    // mkdir created it.
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }
    return st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsValidServiceName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool MakeServicePath(std::string_view folder, std::string_view name, std::string* path)
{
    if (!IsValidServiceName(name)) {
        return false;
    }
    std::string result = folder.empty() ? DefaultServiceFolder() : std::string(folder);
    if (result.find('\0') != std::string::npos) {
        return false;
    }
    if (result.back() != '/') {
        result += '/';
    }
    result.append(name);
    // sun_path must also hold the terminating zero byte, so a path exactly its size is refused.
    if (result.size() >= sizeof(sockaddr_un::sun_path)) {
        return false;
    }
    *path = std::move(result);
    return true;
}

} // namespace xpc
