#pragma once
// Plays a DCT dictation file: each audio block is written to a temporary
// WAV file and opened with the WAV reader; one block plays as the sound with
// its own channels, several mono blocks play as the channels of one sound
// (block 0 first). The temporary files go with the source. The file is read
// without a password, so an enciphered file gives error 6.

#include <memory>

#include "library/foundation/list.h"
#include "library/sound/sound_source.h"
#include "library/soundfile/dct/dct_meta_data.h"
#include "library/system/files/file.h"
#include "library/system/threads/process_interface.h"

class LDCTSoundSource : public LSoundSourceBase {
public:
    struct AudioFile {
        char path[kLPathSize] = {};
        LSoundSource source;
    };

    LDCTSoundSource(LProcessInterface& process, const char* path);
    ~LDCTSoundSource() override;

    // Status "Loading DCT File" and the path while it opens.
    static LSoundSource Open(LProcessInterface& process, const char* path);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long frame) override;

private:
    void OpenBlocks(LProcessInterface& process, LList<LDCTAudioData>& audio);

    std::unique_ptr<AudioFile[]> m_files;
    int m_count = 0;
    // One block of each channel's samples, made once so that reading never
    // allocates.
    std::unique_ptr<float[]> m_scratch;
};
