/*
 * Dispatches a stream load to the load job of the format's id and turns its outcome into the 0, 1,
 * 2 result: an id with no job fails quietly, and a reported success with no valid image becomes a
 * failure.
 */
#include "library/imagecodec/image_load_job.h"

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/imagecodec/bmp_codec.h"
#include "library/imagecodec/cg_image_load.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/pcx_codec.h"
#include "library/imagecodec/pnm_codec.h"
#include "library/imagecodec/psd_reader.h"
#include "library/imagecodec/ras_codec.h"
#include "library/imagecodec/tga_codec.h"
#include "library/imagecodec/wbmp_codec.h"

namespace {

// Takes the format job as a temporary, runs it as an lvalue and copies its bits per pixel whatever
// the result.
template <class Job>
LProcessResult RunLoad(LProcessInterface& process, Job&& job, int& bitsPerPixel) {
    const LProcessResult result = Process(process, job);
    bitsPerPixel = job.GetBitsPerPixel();
    return result;
}

template <class Stream>
LProcessResult RunCodecLoad(LProcessInterface& process, LProcessImageLoad<Stream>& job, bool& hasJob) {
    Stream& s = job.m_stream;
    LImageBuffer& image = job.m_image;
    int& bits = job.m_bitsPerPixel;
    // Set before the switch and cleared only when neither the switch nor the RAW range claims the
    // id.
    hasJob = true;
    switch (job.m_codec) {
        case kLImageCodecBMP: return RunLoad(process, LProcessBMPLoad<Stream>(s, image), bits);
        case kLImageCodecHEIF: return RunLoad(process, LProcessHEIFLoad<Stream>(s, image), bits);
        case kLImageCodecJPEG: return RunLoad(process, LProcessJPEGLoad<Stream>(s, image), bits);
        case kLImageCodecPCX: return RunLoad(process, LProcessPCXLoad<Stream>(s, image), bits);
        case kLImageCodecPNG: return RunLoad(process, LProcessPNGLoad<Stream>(s, image), bits);
        case kLImageCodecPNM:
        case kLImageCodecPBM:
        case kLImageCodecPGM:
        case kLImageCodecPPM: return RunLoad(process, LProcessPNMLoad<Stream>(s, image), bits);
        case kLImageCodecPSD: return RunLoad(process, LProcessPSDLoad<Stream>(s, image), bits);
        case kLImageCodecRAS: return RunLoad(process, LProcessRASLoad<Stream>(s, image), bits);
        case kLImageCodecSVG: return 0;  // no loader: the image stays as it was
        case kLImageCodecTGA: return RunLoad(process, LProcessTGALoad<Stream>(s, image), bits);
        case kLImageCodecTIFF: return RunLoad(process, LProcessTIFFLoad<Stream>(s, image), bits);
        case kLImageCodecWBMP: return RunLoad(process, LProcessWBMPLoad<Stream>(s, image), bits);
        default: break;
    }
    // DNG and every id from 15 to 27, including the ids the enum leaves unnamed, share one RAW
    // loader, which is told the exact id.
    if (job.m_codec == kLImageCodecDNG || (job.m_codec >= kLImageCodecRAW && job.m_codec <= kLImageCodecARW)) {
        return RunLoad(process, LProcessCamRAWLoad<Stream>(s, image, job.m_codec), bits);
    }
    hasJob = false;
    return 2;
}

}  // namespace

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessImageLoad<Stream>& job) {
    if (process.IsToStop()) return 1;
    if (!job.m_stream.IsOpen()) return 2;
    job.m_bitsPerPixel = 0;
    bool hasJob = false;
    LProcessResult result = RunCodecLoad(process, job, hasJob);
    if (!hasJob) return 2;
    // Catches jobs that return 0 without building an image, such as SVG into an empty buffer; an
    // SVG load into a valid buffer still returns 0 with the old pixels.
    if (result == 0 && !job.m_image.IsValid()) result = 2;
    if (result == 2) process.SetError("The image could not be loaded.");
    return result;
}

// Explicit instantiations for the two input streams, since the template's body lives only here.
template LProcessResult Process(LProcessInterface&, LProcessImageLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessImageLoad<LInputStreamFile>&);
