#pragma once
// Helpers shared by effects' stored forms and by their processing sources.
//
// LSoundProcessStored<Effect> implements the six stored-form operations of
// LSoundProcess by forwarding them to three member templates of the effect,
// so each effect writes its chunks once for both stream kinds:
//   template <class S> void Save(LSDFWriter<S>&) const;
//   template <class S> void Load(LSDFReader<S>&, LSDFReaderChunkIterator<S>&);
//   template <class S> void LoadOlder(LSDFReaderChunkIterator<S>&);
// (the effect befriends LSoundProcessStored<Effect> to keep them private).

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_time.h"

template <class Effect>
class LSoundProcessStored : public LSoundProcess {
public:
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override { Self().Save(writer); }
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override {
        Self().Load(reader, it);
    }
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override { Self().LoadOlder(it); }
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override { Self().Save(writer); }
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override {
        Self().Load(reader, it);
    }
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>& it) override { Self().LoadOlder(it); }

protected:
    LSoundProcessStored() = default;

private:
    Effect& Self() { return static_cast<Effect&>(*this); }
    const Effect& Self() const { return static_cast<const Effect&>(*this); }
};

// The older stored form: values from consecutive chunks in a fixed order.
// Each call reads the chunk where the iterator stands and moves past it; a
// missing chunk or one of another size leaves the value as it was.
template <class S>
class LSoundProcessOlderReader {
public:
    explicit LSoundProcessOlderReader(LSDFReaderChunkIterator<S>& it) : m_it(it) {}

    bool Int(int& value) {
        return Take([&](LSDFReaderChunk<S>& chunk) { return LSoundProcessReadInt(chunk, value); });
    }
    bool Float(float& value) {
        return Take([&](LSDFReaderChunk<S>& chunk) { return LSoundProcessReadFloat(chunk, value); });
    }

private:
    template <class Read>
    bool Take(Read read) {
        if (!m_it.IsValid()) return false;
        const bool done = read(*m_it);
        m_it.Next();
        return done;
    }

    LSDFReaderChunkIterator<S>& m_it;
};

// A time stored twice, in whole milliseconds: as an int under `id` and then
// as a 64-bit int under `id64`, which, coming later, is the one that stays
// when both are read.
template <class S>
void LSoundProcessWriteTime(LSDFWriter<S>& writer, uint16_t id, uint16_t id64, const LSoundTime& time) {
    writer.WriteInt(id, static_cast<int>(time.GetMilliSecondsInt()));
    writer.WriteInt64(id64, time.GetMilliSecondsInt());
}

// Reads the chunk into the time when it is one of the two; false for any other id.
template <class S>
bool LSoundProcessReadTime(LSDFReaderChunk<S>& chunk, uint16_t id, uint16_t id64, LSoundTime& time) {
    if (chunk.GetChunkID() == id) {
        int milliseconds = 0;
        if (LSoundProcessReadInt(chunk, milliseconds)) time = LSoundTime(milliseconds);
        return true;
    }
    if (chunk.GetChunkID() == id64) {
        long long milliseconds = 0;
        if (LSoundProcessReadInt64(chunk, milliseconds)) time = LSoundTime(milliseconds);
        return true;
    }
    return false;
}

// A stored value brought into low..high before a source uses it; a value
// that is not a number (a damaged float chunk) counts as low.
template <class T>
T LSoundClampParameter(T value, T low, T high) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) return low;
    }
    return std::clamp(value, low, high);
}
