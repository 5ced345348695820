#pragma once
// "Background Loop" (type 36): a sound file of the user's, endlessly
// repeated, mixed under the stream at a level. No file, a file that cannot
// be opened and a file of more than two channels leave the stream as it is.

#include <memory>

#include "app/engine/app_sound_process.h"
#include "library/sound/conversion/audio_mixer.h"

class ZPNSPBackgroundLoop : public ZPNSoundProcess {
public:
    static constexpr LSoundProcessType kType = 36;
    static constexpr uint16_t kLevelID = 16384;
    static constexpr uint16_t kPathID = 16385;
    static constexpr int kMinLevel = -20;
    static constexpr int kMaxLevel = 12;
    static constexpr int kDefaultLevel = -8;
    static constexpr int kPathSize = 260;

    explicit ZPNSPBackgroundLoop(const LdB<signed char>& level);
    ~ZPNSPBackgroundLoop() override;

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 1; }
    // Index 0 takes one signed byte of decibels, held within -20..12 (off stays off).
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    void ResetToDefault() override;

    // Cut to 259 bytes without splitting a character; null is ignored.
    void SetBackgroundFilePath(const char* path);
    // Into the caller's buffer of 260 bytes.
    void GetBackgroundFilePath(char* buffer) const;
    const LdB<signed char>& GetLevel() const { return m_level; }

    // The loop file as a source: only a regular file is opened (a preset
    // may name any path, and a device or a pipe must not be read).
    static LSoundSource OpenLoopFile(const char* path);

protected:
    void SaveOwn(ZPNStoredWriter& writer) const override;
    bool LoadOwn(ZPNStoredChunk& chunk) override;
    void LoadOlder(ZPNStoredChunk& chunk) override;

private:
    LdB<signed char> m_level;
    char m_path[kPathSize] = {};
    LSoundSource m_loop;
    std::shared_ptr<LAudioMixer> m_mixer;
};
