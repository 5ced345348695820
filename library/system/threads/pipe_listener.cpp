/*
 * Runs the server end of the named pipe. Start works out the socket path and starts a thread that
 * runs ThreadFunction. That thread takes the pipe's lock and replaces any old socket file. It then
 * listens and hands each connection from the same user to NewConnection as an LServerPipe. When
 * the loop ends it closes the listener, removes the file it bound and releases the lock. Stop and
 * the destructor end the thread.
 */
#include "library/system/threads/pipe_listener.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/foundation/debug.h"
#include "library/foundation/string_helpers.h"
#include "library/system/files/file.h"
#include "library/system/threads/named_pipe_lock.h"

namespace {

// A peer of this user only: anyone else could push arguments into us.
bool PeerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == getuid();
}

}  // namespace

LPipeListener::~LPipeListener() {
    Stop();
}

void LPipeListener::Start(const char* name, bool shared) {
    // A running listener is stopped first, so one object runs at most one thread.
    Stop();
    tlstrcpy(m_name, name != nullptr ? name : "");
    // With shared set, the socket goes to the application's shared data folder for any name;
    // otherwise MakeFilePath chooses the folder by the name.
    if (shared) {
        char folder[kLPathSize];
        LFile::GetSharedDataFolderApp(folder);
        std::string file = std::string(".spipe.") + m_name;
        m_path[0] = 0;
        if (folder[0] != 0) LFile::MakeFilePath(m_path, folder, file.c_str());
    } else {
        LNamedPipeRef::MakeFilePath(m_path, m_name, nullptr);
    }
    StartNormal();
}

void LPipeListener::Stop() {
    StopThreadNow();
}

void LPipeListener::ThreadFunction() {
    // Without a folder the path is empty and the thread ends without listening.
    if (m_path[0] == 0) return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (tstrlen(m_path) >= sizeof address.sun_path) {
        LTRACEUNIXERRORMSG("LPipeListener: path too long for a socket address");
        return;
    }
    // Whoever holds the lock owns the socket: any file at the path was left
    // by an owner that has gone. Without the lock another instance listens.
    if (!LNamedPipeLock::Acquire(m_name)) {
        LTRACEUNIXERRORMSG("LPipeListener: another process owns the pipe");
        return;
    }
    std::memcpy(address.sun_path, m_path, tstrlen(m_path) + 1);
    // The old file is removed only once the lock is held, so a live owner's socket is never
    // removed.
    unlink(m_path);
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        LTRACEUNIXERRORMSG("LPipeListener: socket");
        return;
    }
    const bool bound = bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound) LTRACEUNIXERRORMSG("LPipeListener: bind");
    // Mode 0600 leaves connecting to the owner; if chmod or listen fails there is no loop, but the
    // file is still removed below.
    if (bound && (chmod(m_path, 0600) != 0 || listen(listener, 5) != 0)) {
        LTRACEUNIXERRORMSG("LPipeListener: listen");
    } else if (bound) {
        for (;;) {
            // Waits until the listener is readable; any non-zero result leaves the loop for the
            // cleanup below.
            if (ProcessWaitSignalForever(LSignalObjectRef(listener)) != 0) break;
            const int connection = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (connection < 0) {
                // A client that gave up before we took it, or a spurious wake.
                if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED) continue;
                LTRACEUNIXERRORMSG("LPipeListener: accept");
                break;
            }
            if (!PeerIsThisUser(connection)) {
                LTRACEUNIXERRORMSG("LPipeListener: refused a peer of another user");
                close(connection);
                continue;
            }
            // The pipe object lives only for this pass of the loop.
            LServerPipe pipe(connection);
            NewConnection(pipe);
        }
    }
    close(listener);
    // The file is removed only when this thread bound it.
    if (bound) unlink(m_path);
    // Releasing the lock lets another instance take over the pipe.
    LNamedPipeLock::Release(m_name);
}
