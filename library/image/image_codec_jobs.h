#pragma once
// The image load and save jobs, as LImage runs them. The codecs lie above
// this library, so they install their jobs at start; until they do, no file
// type has a codec: every load gives 0 and every save fails.

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/image/buffer/image_buffer.h"
#include "library/image/image_encode_settings.h"
#include "library/system/threads/process_interface.h"

class LImageCodecJobs {
public:
    // Decodes the stream with the codec's loader into the image; after 0 the
    // loader's reported bits per pixel are in bitsPerPixel.
    virtual LProcessResult LoadStream(LProcessInterface& process, LInputStreamBuffer& stream, LImageCodecID codec,
                                      LImageBuffer& image, int& bitsPerPixel) = 0;
    // Opens the file (waiting up to wait ms for its lock), picks the codec
    // from its name and decodes it, reporting status and errors.
    virtual LProcessResult LoadFile(LProcessInterface& process, const char* path, unsigned int wait,
                                    LImageBuffer& image, int& bitsPerPixel) = 0;
    virtual LProcessResult SaveStream(LProcessInterface& process, const LImageBuffer& image, LImageCodecID codec,
                                      const LImageEncodeSettings& settings, LOutputStreamByteArray& stream) = 0;
    // Encodes into the file named by the path, its codec from the name,
    // replacing the file only when the whole image was written.
    virtual LProcessResult SaveFile(LProcessInterface& process, const LImageBuffer& image, const char* path,
                                    const LImageEncodeSettings& settings, unsigned int wait) = 0;

protected:
    ~LImageCodecJobs() = default;
};

// The installed jobs (not owned; they must outlive every use), or null.
void LImageSetCodecJobs(LImageCodecJobs* jobs);
LImageCodecJobs* LImageGetCodecJobs();
