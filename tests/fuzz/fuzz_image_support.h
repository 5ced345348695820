#pragma once
// The image readers under fuzzing: the input is the whole file, decoded from
// memory by one codec's load job. Run with allocator_may_return_null=1 and a
// malloc limit, so that huge declared sizes take the refusal path.

#include <cstddef>
#include <cstdint>

#include "library/foundation/input_stream_buffer.h"
#include "library/image/buffer/image_buffer.h"
#include "library/imagecodec/cg_image_load.h"
#include "library/imagecodec/image_load_job.h"

// Through the dispatch, as every caller loads.
inline void FuzzImageLoad(const uint8_t* data, size_t size, LImageCodecID codec) {
    LInputStreamBuffer stream;
    if (!stream.Open(data, size)) return;
    LImageBuffer image;
    LProcessInterfaceVoid process;
    LProcessImageLoad<LInputStreamBuffer> job(stream, codec, image);
    Process(process, job);
}

// The platform's decoders on the calling thread (camera raw would otherwise
// move to a worker on the main thread).
inline void FuzzPlatformLoad(const uint8_t* data, size_t size, LImageCodecID codec) {
    LInputStreamBuffer stream;
    if (!stream.Open(data, size)) return;
    LImageBuffer image;
    LProcessInterfaceVoid process;
    LProcessCGImageLoad<LInputStreamBuffer> job(stream, 0, image, codec);
    Process(process, job);
}
