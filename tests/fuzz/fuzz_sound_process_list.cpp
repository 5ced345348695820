// Effect lists from preset files and undo snapshots: any input must load (or
// fail to load) without crashing, hanging or touching memory outside its
// buffers; a list that loads must write back into bytes that load and write
// again to the same bytes; and every loaded effect must open over a source
// and deliver finite samples from finite input.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/sound/sound_process_multi.h"
#include "library/system/sdf/sdf_reader.h"
#include "library/system/sdf/sdf_writer.h"

namespace {

constexpr uint16_t kListID = 1000;

void Check(bool condition) {
    if (!condition) std::abort();
}

// Loads every container 1000 of the root into the list, as a preset does.
LSoundProcessListLoad Load(const uint8_t* data, size_t size, LSoundProcessMulti& list) {
    LInputStreamBuffer stream;
    if (!stream.Open(data, size)) return LSoundProcessListLoad::kFailed;
    LSDFReader<LInputStreamBuffer> reader;
    if (!reader.Open(stream, 42)) return LSoundProcessListLoad::kFailed;
    LSoundProcessListLoad result = LSoundProcessListLoad::kFailed;
    for (LSDFReaderChunkIterator<LInputStreamBuffer> it(reader); it.IsValid(); it.Next()) {
        if (it->GetChunkID() != kListID || it->GetChunkType() != kLSDFChunkContainer) {
            it->Skip();
            continue;
        }
        LSDFReaderChunkIterator<LInputStreamBuffer> inner(reader, *it);
        result = list.LoadFromSDF(reader, inner);
        if (result != LSoundProcessListLoad::kLoaded) break;
    }
    return result;
}

std::vector<unsigned char> Save(const LSoundProcessMulti& list) {
    LSizedArray<unsigned char> array;
    LOutputStreamByteArray stream;
    stream.Open(array);
    LSDFWriter<LOutputStreamByteArray> writer;
    writer.Open(stream, 42, 1);
    writer.StartContainer(kListID);
    list.SaveToSDF(writer);
    writer.EndContainer(kListID);
    Check(writer.Close());
    stream.Close();
    return std::vector<unsigned char>(array.get(), array.get() + array.GetSize());
}

// A short stereo ramp within full scale.
class Ramp : public LSoundSourceBase {
public:
    Ramp() : LSoundSourceBase(44100, 2, 1.0f) {}
    void Read(float* buffer, long long frames) override {
        for (long long i = 0; i < frames * 2; ++i) buffer[i] = static_cast<float>((m_position * 2 + i) % 200) / 200.0f;
        m_position += frames;
    }
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return 4096; }

private:
    long long m_position = 0;
};

void PlayThrough(LSoundProcessMulti& list) {
    std::vector<float> block(2 * 512);
    for (LListIterator<LSoundProcess> it(list.GetProcessList()); it.IsValid(); it.Next()) {
        LSoundSource input(new Ramp);
        LSoundSource output = it->OpenSource(input);
        output.Read(block.data(), 512);
        for (long long i = 0; i < 512LL * output.GetChannels() && i < 1024; ++i) Check(std::isfinite(block[size_t(i)]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LSoundProcessMulti list;
    if (Load(data, size, list) == LSoundProcessListLoad::kFailed) return 0;
    const std::vector<unsigned char> first = Save(list);
    LSoundProcessMulti again;
    Check(Load(first.data(), first.size(), again) != LSoundProcessListLoad::kFailed);
    Check(Save(again) == first);
    PlayThrough(list);
    return 0;
}
