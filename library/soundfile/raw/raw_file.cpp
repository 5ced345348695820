/*
 * Builds a source for a headerless file from its settings. Dialogic ADPCM goes to the VOX source
 * by path; every other handled codec goes to a raw-data source over one shared read handle, with
 * the sample encoding chosen by the type picked in the switch.
 */
#include "library/soundfile/raw/raw_file.h"

#include "library/soundfile/adpcm/vox_sound_source.h"
#include "library/soundfile/raw_file_data_sound_source.h"
#include "library/system/files/file_ref.h"

namespace {

// The template argument selects the sample encoding; rate and channels come from the settings, and
// the byte size comes from the file.
template <class T>
LSoundSource RawSource(LSharedReadFile& file, const LRawSettings& settings, uint64_t size) {
    return LSoundSource(new LRawFileDataSoundSource<T>(file, settings.sampleRate, settings.channels, size));
}

}  // namespace

LSoundSource LRawFile::OpenSourceADPCM(const char* path, int sampleRate, unsigned char) {
    // The channel argument is dropped; the VOX source is built from the path and the rate alone.
    return LSoundSource(new LSRCVOX(path, sampleRate));
}

LSoundSource LRawFile::OpenSource(const char* path, const LRawSettings& settings) {
    if (settings.codec == kLRawCodecDialogicADPCM) return OpenSourceADPCM(path, settings.sampleRate, settings.channels);
    LSharedReadFile file(path);
    // The size is read once, before the switch, and passed to whichever raw source is built.
    const uint64_t size = file.GetFileSizeBytes();
    switch (settings.codec) {
        case kLRawCodecULaw: return RawSource<LSFULAW>(file, settings, size);
        case kLRawCodecALaw: return RawSource<LSFALAW>(file, settings, size);
        case kLRawCodecPCM16: return RawSource<LSF16>(file, settings, size);
        case kLRawCodecUnsigned8: return RawSource<LSFU8>(file, settings, size);
        case kLRawCodecSigned8: return RawSource<LSFS8>(file, settings, size);
        case kLRawCodecPCM16BigEndian: return RawSource<LSFBE16>(file, settings, size);
        case kLRawCodecFloat32: return RawSource<LSFF32>(file, settings, size);
        case kLRawCodecFloat32BigEndian: return RawSource<LSFFRE32>(file, settings, size);
        // Any codec outside the eight handled values gives the default source.
        default: return LSoundSource();
    }
}
