#include "library/sound/sound_process_unknown.h"

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"

LSPUnknown::LSPUnknown(LSoundProcessType type) : m_type(type) {}

char* LSPUnknown::GetName(char* name) const {
    tlstrcpy(name, "Unknown");
    return name;
}

LSoundProcess* LSPUnknown::GetNewCopy() const {
    auto* copy = new LSPUnknown(m_type);
    LListCopy(copy->m_chunks, m_chunks);
    return copy;
}

void LSPUnknown::GetPresetsName(int, char* name) const {
    if (name != nullptr) name[0] = 0;
}

// Each chunk goes back with its id, type and bytes and no order position;
// a chunk without data is written too, so nothing read is lost.
template <class S>
void LSPUnknown::Save(LSDFWriter<S>& writer) const {
    for (LListConstIterator<LSDFUnknownChunk> it(m_chunks); it.IsValid(); it.Next()) {
        const LSizedArray<unsigned char>& data = it->GetData();
        writer.StartChunk(it->GetChunkID(), it->GetChunkType());
        writer.WriteData(data.get(), data.GetSize());
        writer.EndChunk(it->GetChunkID());
    }
}

// Every chunk of the effect's container, whatever its id, base block
// included; mute and preset index keep their defaults.
template <class S>
void LSPUnknown::Load(LSDFReaderChunkIterator<S>& it) {
    m_chunks.Clear();
    LListAddIterator<LSDFUnknownChunk> tail(m_chunks);
    for (; it.IsValid(); it.Next()) {
        auto* chunk = new LSDFUnknownChunk;
        if (!it->ReadUnknownChunk(*chunk)) {
            delete chunk;
            continue;
        }
        tail.Add(chunk);
    }
}

void LSPUnknown::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPUnknown::LoadFromSDF(LSDFReader<LInputStreamFile>&, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(it);
}

void LSPUnknown::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPUnknown::LoadFromSDF(LSDFReader<LInputStreamBuffer>&, LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(it);
}
