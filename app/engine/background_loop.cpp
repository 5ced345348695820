/*
 * Mixes a user's sound file under the stream as a repeated loop at a held level. OpenSource opens
 * the stored path through OpenLoopFile, has ZPNSoundUnderStream prepare the loop against the
 * input, and then mixes the two. Each step that fails returns the input as it came, so the chain
 * plays on without the loop. The level passes through ZPNClampLevel from the parameter setter, the
 * current chunks and the older form alike, and the path always passes through
 * SetBackgroundFilePath, so every route holds the same limits.
 */
#include "app/engine/background_loop.h"

#include <sys/stat.h>

#include "app/engine/sound_under_stream.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"
#include "library/soundfile/opener/gen_source_open.h"
#include "library/system/threads/process_interface.h"
#include "library/system/text_encodings.h"

ZPNSPBackgroundLoop::ZPNSPBackgroundLoop(const LdB<signed char>& level) : m_level(level) {}

ZPNSPBackgroundLoop::~ZPNSPBackgroundLoop() = default;

LSoundSource ZPNSPBackgroundLoop::OpenLoopFile(const char* path) {
    struct stat info;
    // A failed stat, or anything but a regular file, gives a source carrying the open-file error,
    // and the opener is never called.
    if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return LSoundSource(kLSoundErrorOpenFile);
    // Any kind the opener reads, asking nothing and reporting nowhere.
    LProcessInterfaceVoid quiet;
    LSoundSource source;
    // The opener gets a do-nothing process interface, so no progress or question reaches the user.
    LGenSourceOpenProcess(quiet, source, path, "");
    return source;
}

LSoundSource ZPNSPBackgroundLoop::OpenSource(LSoundSource& input) {
    // An empty path means no loop, and the input passes through untouched.
    if (m_path[0] == 0) return input;
    m_loop = OpenLoopFile(m_path);
    if (!m_loop.IsOpen()) return input;
    // Only mono and stereo loops are mixed.
    if (m_loop.GetChannels() > 2) return input;
    m_loop = ZPNSoundUnderStream::PrepareLoop(m_loop, input, m_level);
    if (!m_loop.IsOpen()) return input;
    // The prepared loop and the level are passed by address, together with the effect's m_mixer
    // member.
    return ZPNSoundUnderStream::Mix(input, &m_loop, &m_level, 1, m_mixer);
}

char* ZPNSPBackgroundLoop::GetName(char* name) const {
    if (name == nullptr) return nullptr;
    tlstrcpy(name, "Background Loop");
    return name;
}

LSoundProcess* ZPNSPBackgroundLoop::GetNewCopy() const {
    // A copy gets the level only. Its path starts empty, so the copy mixes nothing until a path is
    // set.
    return new ZPNSPBackgroundLoop(m_level);
}

void ZPNSPBackgroundLoop::SetParameterByIndex(int index, const void* value) {
    if (index != 0 || value == nullptr) return;
    // Example: 20 is held to 12 and -25 to -20. Any other index, or a null value, changes nothing.
    m_level = ZPNClampLevel(LdB<signed char>(LSoundProcessValue<signed char>(value)), kMinLevel, kMaxLevel);
}

void ZPNSPBackgroundLoop::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (index == 0) ZPNDescribeLevel(parameter, "Background", kMinLevel, kMaxLevel, m_level);
}

void ZPNSPBackgroundLoop::ResetToDefault() {
    m_level = LdB<signed char>(kDefaultLevel);
    // Resetting also clears the path, so the effect passes the stream through until a new file is
    // set.
    m_path[0] = 0;
}

void ZPNSPBackgroundLoop::SetBackgroundFilePath(const char* path) {
    if (path == nullptr) return;
    utf8strlcpy(m_path, path, sizeof(m_path));
}

void ZPNSPBackgroundLoop::GetBackgroundFilePath(char* buffer) const {
    if (buffer == nullptr) return;
    tlstrcpy(buffer, m_path);
}

void ZPNSPBackgroundLoop::SaveOwn(ZPNStoredWriter& writer) const {
    writer.WriteFloat(kLevelID, ZPNLevelToStored(m_level));
    writer.WriteString(kPathID, m_path);
}

bool ZPNSPBackgroundLoop::LoadOwn(ZPNStoredChunk& chunk) {
    float stored = 0.0f;
    switch (chunk.GetChunkID()) {
    case kLevelID:
        // A level chunk of the wrong width leaves the level as it was but still counts as this
        // effect's own chunk, so true is returned either way.
        if (chunk.ReadFloat(stored)) m_level = ZPNClampLevel(ZPNLevelFromStored(stored), kMinLevel, kMaxLevel);
        return true;
    case kPathID: {
        // A longer stored text is cut where the setter would cut it.
        char text[1561];
        if (chunk.ReadString(text, sizeof(text))) SetBackgroundFilePath(text);
        return true;
    }
    default:
        // Any other id is not this effect's, and returning false lets the caller skip it.
        return false;
    }
}

void ZPNSPBackgroundLoop::LoadOlder(ZPNStoredChunk& chunk) {
    float stored = 0.0f;
    // In the older form a raw float at the stream's position comes first, then the path text. When
    // the float cannot be read, the level and the path both stay as they were.
    if (!chunk.ReadRawFloat(stored)) return;
    m_level = ZPNClampLevel(ZPNLevelFromStored(stored), kMinLevel, kMaxLevel);
    char text[kPathSize];
    if (chunk.ReadString(text, sizeof(text))) SetBackgroundFilePath(text);
}
