/*
 * Serves the root helper's messages: each request comes from a peer with a known user id, and its
 * values are acted on by name. An application sends its endpoint, which is stored for its user and
 * pushed to that user's driver connection if one is waiting; a driver asks for the endpoint and
 * its connection is kept for later pushes. LoadDriver checks the application's bundle, installs it
 * when it is newer and restarts that user's audio server. m_mutex guards the per-user maps,
 * m_installMutex allows one installation at a time, and each user gets a restart mutex of its own.
 * SetXPCServer must come before any message, or messages are ignored.
 */
#include "mac/driver/HelperTool/vad_helper_notify.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mac/audio/xpc/vad_helper_keys.h"
#include "mac/audio/xpc/vad_locations.h"
#include "mac/driver/HelperTool/driver_install.h"
#include "mac/audio/xpc/vad_commands.h"

namespace {

// The format takes the text through its single %s; a newline is added after it.
void Log(const char* format, const std::string& text) {
    std::fprintf(stderr, format, text.c_str());
    std::fputc('\n', stderr);
}

// lstat counts a link as existing even when its target does not.
bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

LVADHelperNotify::LVADHelperNotify() = default;

LVADHelperNotify::~LVADHelperNotify() = default;

void LVADHelperNotify::SetXPCServer(LXPCMachServer* server) {
    m_server = server;
}

bool LVADHelperNotify::IsAcceptablePeer(const xpc::PeerCredentials& credentials) {
    // A peer whose user id is unknown, or is -1, is refused.
    return credentials.IsKnown() && credentials.uid != static_cast<uid_t>(-1);
}

std::string LVADHelperNotify::GetGenuineDriverPath() {
    const char* folder = std::getenv(kVADApplicationFolderVariable);
    // An unset or relative folder gives an empty path, which LoadDriver treats as having no
    // source.
    if (folder == nullptr || folder[0] != '/') return {};
    return std::string(folder) + "/Contents/PlugIns/" + kVADDriverBundleName;
}

std::string LVADHelperNotify::GetInstalledDriverPath() {
    return LVADInstallPath(kVADPlugInFolder) + "/" + kVADDriverBundleName;
}

void LVADHelperNotify::EvMessageReceived(xpc::Connection* connection, xpc::Dictionary* message,
                                         const LList<LXPCDataListable>& values) {
    // Without a server or connection, or from a refused peer, the message is dropped without any
    // reply.
    if (m_server == nullptr || connection == nullptr) return;
    const xpc::PeerCredentials peer = connection->GetPeerCredentials();
    if (!IsAcceptablePeer(peer)) return;
    // Every value of the message is handled in turn; names not listed here are ignored.
    for (LListConstIterator<LXPCDataListable> it(values); it.IsValid(); it.Next()) {
        const LXPCData& value = *it;
        const char* name = value.GetName();
        if (std::strcmp(name, kVADHelperNewEndpoint) == 0) {
            NewEndpoint(connection, message, peer.uid, value);
        } else if (std::strcmp(name, kVADHelperRequestEndpoint) == 0) {
            RequestEndpoint(connection, message, peer.uid);
        } else if (std::strcmp(name, kVADHelperLoadDriver) == 0) {
            // The path named is not looked at: only the genuine driver is
            // ever installed.
            const bool loaded = LoadDriver(peer.uid);
            Reply(connection, message, kVADHelperLoadDriverReply, loaded ? 1 : 0, 0);
        }
    }
}

// Anything but an endpoint object gets a reply of 0, and nothing is stored.
void LVADHelperNotify::NewEndpoint(xpc::Connection* connection, xpc::Dictionary* message, uid_t uid,
                                   const LXPCData& value) {
    const auto* object = static_cast<const xpc::Object*>(value.GetPointer());
    if (value.GetType() != kLXPCDataTypeObject || object == nullptr || object->GetType() != xpc::Type::Endpoint) {
        Reply(connection, message, kVADHelperNewEndpointReply, 0, 0);
        return;
    }
    auto* endpoint = const_cast<xpc::Endpoint*>(static_cast<const xpc::Endpoint*>(object));
    xpc::Ref<xpc::Connection> driver;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A later endpoint of the same user replaces the earlier one.
        m_endpoints[uid] = xpc::Ref<xpc::Endpoint>::Share(endpoint);
        // The application's connection tells it when the helper goes away:
        // it stays while the application runs, however quiet.
        Keep(m_applications, uid, connection);
        auto found = m_drivers.find(uid);
        if (found != m_drivers.end()) driver = found->second;
    }
    Reply(connection, message, kVADHelperNewEndpointReply, 1, 0);
    // The push to the driver is sent outside the lock, so sending never holds up the other
    // handlers.
    if (!driver) return;
    LList<LXPCDataListable> push;
    LXPCDataListable::CreateAndAddToList(kVADHelperSendEndpoint, LXPCDataPointerValue(endpoint), 8, push);
    m_server->SendMessage(driver.Get(), push, false);
}

void LVADHelperNotify::RequestEndpoint(xpc::Connection* connection, xpc::Dictionary* message, uid_t uid) {
    xpc::Ref<xpc::Endpoint> endpoint;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The driver waits on it for the endpoints pushed later.
        Keep(m_drivers, uid, connection);
        auto found = m_endpoints.find(uid);
        if (found != m_endpoints.end()) endpoint = found->second;
    }
    // Without an endpoint of this user the key is left out.
    Reply(connection, message, kVADHelperSendEndpoint, endpoint ? LXPCDataPointerValue(endpoint.Get()) : 0, 8);
}

void LVADHelperNotify::Reply(xpc::Connection* connection, xpc::Dictionary* message, const char* key, int64_t value,
                             uint64_t length) {
    LList<LXPCDataListable> values;
    LXPCDataListable::CreateAndAddToList(key, value, length, values);
    m_server->SendReply(connection, message, values);
}

// kept[uid] creates an empty slot for a new user. When the same connection is kept again, the
// early return leaves its keep flag as it is.
void LVADHelperNotify::Keep(std::map<uid_t, xpc::Ref<xpc::Connection>>& kept, uid_t uid,
                            xpc::Connection* connection) {
    xpc::Ref<xpc::Connection>& slot = kept[uid];
    if (slot.Get() == connection) return;
    // One kept connection per user and role: the one it replaces may be
    // closed when idle again.
    if (slot) slot->SetKeepWhenIdle(false);
    connection->SetKeepWhenIdle(true);
    slot = xpc::Ref<xpc::Connection>::Share(connection);
}

void LVADHelperNotify::EvConnectionError(xpc::Connection* connection, LXPCErrorType error) {
    // An interrupted connection keeps its entries; any other error removes the connection from
    // both maps and disconnects it.
    if (error == kLXPCErrorConnectionInterrupted || connection == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto* kept : {&m_drivers, &m_applications}) {
            for (auto it = kept->begin(); it != kept->end();) {
                // erase returns the next iterator, so removing entries does not break the loop.
                it = it->second.Get() == connection ? kept->erase(it) : std::next(it);
            }
        }
    }
    if (m_server != nullptr) m_server->Disconnect(connection);
}

bool LVADHelperNotify::LoadDriver(uid_t uid) {
    // An empty source, or one that fails either protection check, ends the request before anything
    // is installed.
    const std::string source = GetGenuineDriverPath();
    if (source.empty()) {
        Log("LOAD_DRIVER: %s", std::string("no application folder is set for the helper"));
        return false;
    }
    std::string reason;
    if (!LVADIsProtectedPath(source, reason) || !LVADIsProtectedTree(source, reason)) {
        Log("LOAD_DRIVER: the application's driver is not protected: %s", reason);
        return false;
    }
    bool installed = false;
    {
        // One installation at a time; restarts run outside, each user's
        // beside the others'.
        std::lock_guard<std::mutex> lock(m_installMutex);
        const std::string installedPath = GetInstalledDriverPath();
        // With nothing installed, the offered version is compared with "0".
        const std::string installedVersion = Exists(installedPath) ? LVADGetBundleVersion(installedPath) : "0";
        const std::string offeredVersion = LVADGetBundleVersion(source);
        if (LVADCompareVersions(offeredVersion.c_str(), installedVersion.c_str()) > 0) {
            // Nothing is removed as root from a folder that others could
            // change underneath.
            const std::string folder = LVADInstallPath(kVADPlugInFolder);
            // Returning here or below leaves the block, which releases the install lock.
            if (!LVADEnsureProtectedFolder(folder, reason)) {
                Log("LOAD_DRIVER: the plug-in folder is not protected: %s", reason);
                return false;
            }
            // Older products are removed before the new bundle is copied; their failures are only
            // logged.
            RemoveOlderProduct();
            if (!LVADReplaceBundle(source, folder, kVADDriverBundleName, reason)) {
                Log("LOAD_DRIVER: installing the driver failed: %s", reason);
                return false;
            }
            Log("LOAD_DRIVER: installed driver version %s", offeredVersion);
            installed = true;
        }
    }
    // A restart follows any installation. Without one, each user gets a single restart per run of
    // the helper.
    if (installed || TakeRestartAllowance(uid)) return RestartAudioServer(uid);
    return true;
}

bool LVADHelperNotify::TakeRestartAllowance(uid_t uid) {
    // Each user's audio server once per start of the helper: one user's
    // request never spends another's.
    std::lock_guard<std::mutex> lock(m_mutex);
    // insert reports true only the first time: uid 501 gets true on its first request and false on
    // every later one.
    return m_restartedUsers.insert(uid).second;
}

void LVADHelperNotify::RemoveOlderProduct() {
    const std::string olderDriver = LVADInstallPath(kVADPlugInFolder) + "/" + kVADOlderDriverBundleName;
    // Without an older driver, the older helper and its job list are not looked for.
    if (!Exists(olderDriver)) return;
    std::string reason;
    if (!LVADRemoveProtected(olderDriver, reason)) Log("LOAD_DRIVER: cannot remove the older driver: %s", reason);
    const std::string olderHelper = LVADInstallPath(kVADHelperToolFolder) + "/" + kVADOlderHelperName;
    if (Exists(olderHelper) && !LVADRemoveProtected(olderHelper, reason)) {
        Log("LOAD_DRIVER: cannot remove the older helper: %s", reason);
    }
    const std::string olderList = LVADInstallPath(kVADLaunchDaemonsFolder) + "/" + kVADOlderHelperName + ".plist";
    if (!Exists(olderList)) return;
    if (!LVADRemoveProtected(olderList, reason)) {
        Log("LOAD_DRIVER: cannot remove the older job list: %s", reason);
        return;
    }
    // The older service is stopped only when systemd runs and no install root is set.
    if (!LIsSystemdRunning() || !LVADGetInstallRoot().empty()) return;
    if (!LRunCommand({"systemctl", "stop", std::string(kVADOlderHelperName) + ".service"}, reason)) {
        Log("LOAD_DRIVER: stopping the older helper: %s", reason);
    }
}

bool LVADHelperNotify::RestartAudioServer(uid_t uid) {
    // Each user's mutex is created under m_mutex and held in a unique_ptr, so its address stays
    // valid as the map grows.
    std::mutex* userMutex = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::unique_ptr<std::mutex>& slot = m_restartMutexes[uid];
        if (!slot) slot = std::make_unique<std::mutex>();
        userMutex = slot.get();
    }
    // A user's server is restarted by one request at a time.
    std::lock_guard<std::mutex> restarting(*userMutex);
    std::string reason;
    if (LRestartCoreAudio(uid, reason)) return true;
    Log("LOAD_DRIVER: restarting the audio server failed: %s", reason);
    return false;
}
