// DCT dictation files from anywhere: the read job (with and without a
// password) and the sound source must cope with any bytes without crashing,
// hanging, allocating beyond what the file holds or touching memory outside
// their buffers; an open source delivers exactly the frames asked for.
#include <cstddef>
#include <cstdint>

#include "library/foundation/list_iterators.h"
#include "library/soundfile/dct/dct_read.h"
#include "library/soundfile/dct/dct_sound_source.h"
#include "tests/fuzz/fuzz_sound_source.h"

using namespace fuzz_sound_source;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MemoryFile file(data, size);
    for (const char* password : {"", "secret"}) {
        LDCTMetaDataRead meta;
        LList<LDCTAudioData> audio;
        LProcessDCTRead job(file.Path(), meta, audio, password);
        LProcessInterfaceVoid process;
        Process(process, job);
        uint64_t bytes = 0;
        for (LListIterator<LDCTAudioData> it(audio); it.IsValid(); it.Next()) bytes += it->data.GetSize();
        // Padding to 8 bytes is all an enciphered block may add.
        Check(bytes <= size + 8 * 33);
    }
    LProcessInterfaceVoid process;
    LSoundSource source = LDCTSoundSource::Open(process, file.Path());
    if (source.IsOpen()) {
        Check(source.GetChannels() >= 1 && source.GetChannels() <= 32);
        const auto any = [](float) { return true; };
        const long long end = source.GetEndSample();
        ReadChecked(source, end < 3000 ? end + 10 : 3000, any);
        source.Seek(end / 2);
        ReadChecked(source, 10, any);
    }
    return 0;
}
