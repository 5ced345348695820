/*
 * Opens the client end of a named pipe. MakeFilePath chooses the folder by the pipe's name; _Open
 * connects only when a file exists at that path, then makes the socket non-blocking and
 * non-inheritable. Any failure leaves the descriptor at -1. LNamedPipeRef only records the
 * descriptor; LNamedPipe closes it on Close, Assign or destruction.
 */
#include "library/system/threads/named_pipe.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "library/foundation/debug.h"
#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/files/runtime_folder.h"

namespace {

// The one pipe that lives beside the installed program files.
constexpr const char* kSharedPipeName = "zephond";

} // namespace

LNamedPipeRef::LNamedPipeRef(const char* name, const char* application) {
    _Open(name, application);
}

void LNamedPipeRef::MakeFilePath(char* out, const char* name, const char* /*application*/) {
    char folder[kLPathSize];
    if (tstrcmp(name, kSharedPipeName) == 0)
        LFile::GetSharedDataFolderApp(folder);
    else
        LGetUserRuntimeFolder(folder);
    out[0] = 0;
    if (folder[0] == 0) return;
    char file[kLPathSize];
    // For example, the name "editor" gives the file ".spipe.editor" in the chosen folder.
    snprintf(file, sizeof file, ".spipe.%s", name);
    LFile::MakeFilePath(out, folder, file);
}

void LNamedPipeRef::_Open(const char* name, const char* application) {
    m_socket = -1;
    char path[kLPathSize];
    MakeFilePath(path, name, application);
    // With no file at the path nothing listens, so no socket is made at all.
    if (path[0] == 0 || !LFile::TestFileExists(path)) return;

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path that does not fit the address would connect somewhere else.
    if (tstrlen(path) >= sizeof address.sun_path) {
        LTRACEUNIXERRORMSG("LNamedPipeRef: path too long for a socket address");
        return;
    }
    // Copies the terminating NUL too; the length was checked against sun_path above.
    std::memcpy(address.sun_path, path, tstrlen(path) + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        LTRACEUNIXERRORMSG("LNamedPipeRef: socket");
        return;
    }
    int result;
    // Retried when a signal interrupts the connect.
    do {
        result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        LTRACEUNIXERRORMSG("LNamedPipeRef: connect");
        close(fd);
        return;
    }
    m_socket = fd;
    // Non-blocking only after connect, so the connect itself waits for the listener.
    SetNonBlocking();
    SetNonInheritable();
}

void LNamedPipeRef::SetNonBlocking() {
    if (m_socket < 0) return;
    const int flags = fcntl(m_socket, F_GETFL);
    if (flags < 0 || fcntl(m_socket, F_SETFL, flags | O_NONBLOCK) != 0)
        LTRACEUNIXERRORMSG("LNamedPipeRef: fcntl O_NONBLOCK");
}

void LNamedPipeRef::SetNonInheritable() {
    if (m_socket >= 0) LFile::SetNonInheritable(m_socket);
}

LNamedPipe::~LNamedPipe() {
    Close();
}

void LNamedPipe::Close() {
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
}

void LNamedPipe::Assign(LNamedPipe& other) {
    // Without this check Close would shut the very descriptor about to be taken.
    if (&other == this) return;
    Close();
    m_socket = other.m_socket;
    other.m_socket = -1;
}
