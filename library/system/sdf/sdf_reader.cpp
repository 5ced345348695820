/*
 * Instantiates every member of the reader, its chunk and its iterator once here, for file streams
 * and memory-buffer streams, so other units only link them.
 */
#include "library/system/sdf/sdf_reader.h"

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"

// Every member, for both streams.
template class LSDFReader<LInputStreamFile>;
template class LSDFReaderChunk<LInputStreamFile>;
template class LSDFReaderChunkIterator<LInputStreamFile>;
template class LSDFReader<LInputStreamBuffer>;
template class LSDFReaderChunk<LInputStreamBuffer>;
template class LSDFReaderChunkIterator<LInputStreamBuffer>;
