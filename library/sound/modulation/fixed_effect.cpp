#include "library/sound/modulation/fixed_effect.h"

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"

LSPFixedEffect::~LSPFixedEffect() = default;

void LSPFixedEffect::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    WriteBaseBlockContainer(writer);
}

void LSPFixedEffect::LoadFromSDF(LSDFReader<LInputStreamFile>& reader,
                                 LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPFixedEffect::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>&) {}

void LSPFixedEffect::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    WriteBaseBlockContainer(writer);
}

void LSPFixedEffect::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                 LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPFixedEffect::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamBuffer>&) {}
