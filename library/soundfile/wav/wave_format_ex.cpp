/*
 * Loads only a WAV file's format chunk through LWavReadFormat and turns its tag into a codec
 * display name. Subclasses can reposition the file before the walk.
 */
#include "library/soundfile/wav/wave_format_ex.h"

#include "library/foundation/string_helpers.h"
#include "library/system/files/file_ref.h"

bool LWaveFormatEx::AdjustCurrentFileReadPos(LSharedReadFile&) {
    return true;
}

bool LWaveFormatEx::Load(const char* path) {
    Destroy();
    LSharedReadFile file(path);
    if (!file.IsOpen()) return false;
    if (!AdjustCurrentFileReadPos(file)) return false;
    LWavFormatChunk format;
    if (!LWavReadFormat(file, format, false)) return false;
    // The chunk is kept even when Load then returns false, so GetFormatEx can be non-null after a
    // failed load.
    m_format.reset(new LWavFormatChunk(format));
    return format.formatTag != 0 && format.channels != 0 && format.sampleRate != 0;
}

void LGetWaveFileCodecName(char* name, const char* path) {
    LWaveFormatEx format;
    const char* text = nullptr;
    if (format.Load(path)) text = LGetWaveFormatTagName(format.GetFormatEx()->formatTag);
    // Both a failed load and an unregistered tag fall back to the name registered for tag 0.
    tlstrcpy(name, text != nullptr ? text : LGetWaveFormatTagName(0));
}
