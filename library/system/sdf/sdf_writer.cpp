/*
 * Instantiates the writer once here for file streams and byte-array streams.
 */
#include "library/system/sdf/sdf_writer.h"

#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"

// Every member, for both streams.
template class LSDFWriter<LOutputStreamFile>;
template class LSDFWriter<LOutputStreamByteArray>;
