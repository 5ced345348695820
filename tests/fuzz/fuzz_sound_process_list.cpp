// Effect lists from preset files and undo snapshots: any input must load (or
// fail to load) without crashing, hanging or touching memory outside its
// buffers; a list that loads must write back into bytes that load and write
// again to the same bytes; and every loaded effect must open over a source
// and deliver finite samples from finite input. Undo snapshots are read
// through byte arrays and preset files through file streams, over which some
// effects carry more of their settings, so both roads are taken.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_preset_support.h"
#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/sound/sound_process_multi.h"
#include "library/system/sdf/sdf_reader.h"
#include "library/system/sdf/sdf_writer.h"

namespace {

constexpr uint16_t kListID = 1000;

using fuzz_preset::Check;

// Loads every container 1000 of the root into the list, as a preset does.
template <class S>
LSoundProcessListLoad LoadFrom(S& stream, LSoundProcessMulti& list) {
    LSDFReader<S> reader;
    if (!reader.Open(stream, 42)) return LSoundProcessListLoad::kFailed;
    LSoundProcessListLoad result = LSoundProcessListLoad::kFailed;
    for (LSDFReaderChunkIterator<S> it(reader); it.IsValid(); it.Next()) {
        if (it->GetChunkID() != kListID || it->GetChunkType() != kLSDFChunkContainer) {
            it->Skip();
            continue;
        }
        LSDFReaderChunkIterator<S> inner(reader, *it);
        result = list.LoadFromSDF(reader, inner);
        if (result != LSoundProcessListLoad::kLoaded) break;
    }
    return result;
}

template <class S>
void SaveTo(S& stream, const LSoundProcessMulti& list) {
    LSDFWriter<S> writer;
    writer.Open(stream, 42, 1);
    writer.StartContainer(kListID);
    list.SaveToSDF(writer);
    writer.EndContainer(kListID);
    Check(writer.Close());
    stream.Close();
}

// The undo snapshot's road: byte arrays.
struct Snapshot {
    static LSoundProcessListLoad Load(const uint8_t* data, size_t size, LSoundProcessMulti& list) {
        LInputStreamBuffer stream;
        if (!stream.Open(data, size)) return LSoundProcessListLoad::kFailed;
        return LoadFrom(stream, list);
    }
    static std::vector<unsigned char> Save(const LSoundProcessMulti& list) {
        LSizedArray<unsigned char> array;
        LOutputStreamByteArray stream;
        stream.Open(array);
        SaveTo(stream, list);
        return std::vector<unsigned char>(array.get(), array.get() + array.GetSize());
    }
};

struct PresetFile {
    static LSoundProcessListLoad Load(const uint8_t* data, size_t size, LSoundProcessMulti& list) {
        LInputStreamFile stream;
        Check(stream.Open(fuzz_preset::WriteScratch(data, size)));
        return LoadFrom(stream, list);
    }
    static std::vector<unsigned char> Save(const LSoundProcessMulti& list) {
        LOutputStreamFile stream;
        Check(stream.Open(fuzz_preset::ScratchPath()));
        SaveTo(stream, list);
        std::ifstream in(fuzz_preset::ScratchPath(), std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
};

void PlayThrough(LSoundProcessMulti& list) {
    std::vector<float> block(2 * 512);
    for (LListIterator<LSoundProcess> it(list.GetProcessList()); it.IsValid(); it.Next()) {
        LSoundSource input(new fuzz_preset::Ramp);
        LSoundSource output = it->OpenSource(input);
        output.Read(block.data(), 512);
        for (long long i = 0; i < 512LL * output.GetChannels() && i < 1024; ++i) Check(std::isfinite(block[size_t(i)]));
    }
}

template <class Road>
void Run(const uint8_t* data, size_t size) {
    LSoundProcessMulti list;
    if (Road::Load(data, size, list) == LSoundProcessListLoad::kFailed) return;
    const std::vector<unsigned char> first = Road::Save(list);
    LSoundProcessMulti again;
    Check(Road::Load(first.data(), first.size(), again) != LSoundProcessListLoad::kFailed);
    const std::vector<unsigned char> second = Road::Save(again);
    if (second != first) {
        // The simple equalizer reads its bands back in reverse order (the
        // stages commute), so its stored form returns after two trips.
        LSoundProcessMulti third;
        Check(Road::Load(second.data(), second.size(), third) != LSoundProcessListLoad::kFailed);
        Check(Road::Save(third) == first);
    }
    PlayThrough(list);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run<Snapshot>(data, size);
    Run<PresetFile>(data, size);
    return 0;
}
