/*
 * Dispatches a stream save to the save job of the format's id. Only BMP, HEIF, JPEG and the PNM
 * family are handed their part of the encode settings; the other writers take just the image and
 * the stream.
 */
#include "library/imagecodec/image_save_job.h"

#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/imagecodec/bmp_codec.h"
#include "library/imagecodec/cg_image_save.h"
#include "library/imagecodec/image_codec.h"
#include "library/imagecodec/pcx_codec.h"
#include "library/imagecodec/pnm_codec.h"
#include "library/imagecodec/psd_writer.h"
#include "library/imagecodec/ras_codec.h"
#include "library/imagecodec/svg_writer.h"
#include "library/imagecodec/tga_codec.h"
#include "library/imagecodec/wbmp_codec.h"

namespace {

// Lets the switch pass a temporary job, which Process then takes as an lvalue.
template <class Job>
LProcessResult RunSave(LProcessInterface& process, Job&& job) {
    return Process(process, job);
}

// hasJob false for the ids without a save job.
template <class Stream>
LProcessResult RunCodecSave(LProcessInterface& process, LProcessImageSave<Stream>& job, bool& hasJob) {
    const LImageBuffer& image = job.m_image;
    const LImageEncodeSettings& settings = job.m_settings;
    Stream& s = job.m_stream;
    hasJob = true;
    switch (job.m_codec) {
        case kLImageCodecBMP: return RunSave(process, LProcessBMPSave<Stream>(image, settings.bmp, s));
        case kLImageCodecHEIF: return RunSave(process, LProcessHEIFSave<Stream>(image, settings.heif, s));
        case kLImageCodecJPEG: return RunSave(process, LProcessJPEGSave<Stream>(image, settings.jpeg, s));
        case kLImageCodecPCX: return RunSave(process, LProcessPCXSave<Stream>(image, s));
        case kLImageCodecPNG: return RunSave(process, LProcessPNGSave<Stream>(image, s));
        case kLImageCodecPNM:
        case kLImageCodecPBM:
        case kLImageCodecPGM:
        case kLImageCodecPPM: return RunSave(process, LProcessPNMSave<Stream>(image, settings.pnm, s));
        case kLImageCodecPSD: return RunSave(process, LProcessPSDSave<Stream>(image, s));
        case kLImageCodecRAS: return RunSave(process, LProcessRASSave<Stream>(image, s));
        case kLImageCodecSVG: return RunSave(process, LProcessSVGSave<Stream>(image, s));
        case kLImageCodecTGA: return RunSave(process, LProcessTGASave<Stream>(image, s));
        case kLImageCodecTIFF: return RunSave(process, LProcessTIFFSave<Stream>(image, s));
        case kLImageCodecWBMP: return RunSave(process, LProcessWBMPSave<Stream>(image, s));
        // Reached by DNG, the RAW camera ids and any unnamed or out-of-range id, none of which has
        // a case here.
        default: hasJob = false; return 2;
    }
}

}  // namespace

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessImageSave<Stream>& job) {
    // Checked before dispatch: an invalid image or a closed stream fails with 2 and no error text,
    // and no format job runs.
    if (!job.m_image.IsValid() || !job.m_stream.IsOpen()) return 2;
    bool hasJob = false;
    const LProcessResult result = RunCodecSave(process, job, hasJob);
    // Only a failure from a format job gets the text; a stop (1) and an id without a job get none.
    if (hasJob && result == 2) process.SetError("The image could not be saved");
    return result;
}

// Explicit instantiations for the byte-array and file output streams, the only two this template
// is built for.
template LProcessResult Process(LProcessInterface&, LProcessImageSave<LOutputStreamByteArray>&);
template LProcessResult Process(LProcessInterface&, LProcessImageSave<LOutputStreamFile>&);
