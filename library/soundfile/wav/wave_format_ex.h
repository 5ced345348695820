#pragma once
// The format of a WAV file, loaded on its own (for messages and the codec
// name), and the display names of the registered WAVE format tags.

#include <cstdint>
#include <memory>

#include "library/soundfile/wav/wave_file.h"

class LWaveFormatEx {
public:
    LWaveFormatEx() = default;
    virtual ~LWaveFormatEx() = default;
    LWaveFormatEx(const LWaveFormatEx&) = delete;
    LWaveFormatEx& operator=(const LWaveFormatEx&) = delete;

    // Drops any format held and loads the first 18 bytes of the "fmt "
    // chunk (the extra size 0 for a shorter chunk); true when the format is
    // held and its tag, channels and sample rate are all non-zero.
    bool Load(const char* path);
    // The held format, or null.
    const LWavFormatChunk* GetFormatEx() const { return m_format.get(); }
    void Destroy() { m_format.reset(); }

protected:
    // Called with the newly opened file before the walk; false ends the load.
    virtual bool AdjustCurrentFileReadPos(LSharedReadFile& file);

private:
    std::unique_ptr<LWavFormatChunk> m_format;
};

// Writes the codec's display name (260 characters) for the file's format
// tag: "Microsoft Unknown Wave Format" when the format cannot be loaded or the
// tag is not registered.
void LGetWaveFileCodecName(char* name, const char* path);

// The display name of a registered format tag, or null.
const char* LGetWaveFormatTagName(uint16_t tag);
// The number of registered tags.
int LGetWaveFormatTagCount();
