/*
 * Adapts the image library's codec-job interface to this library's load and save jobs: each method
 * builds the matching job on the stack, runs it through Process and hands back its result.
 */
#include "library/imagecodec/image_codecs_install.h"

#include "library/gpu/gpu_bridge_gl.h"
#include "library/image/image_codec_jobs.h"
#include "library/imagecodec/image_file_jobs.h"
#include "library/imagecodec/image_load_job.h"
#include "library/imagecodec/image_save_job.h"

namespace {

class CodecJobs final : public LImageCodecJobs {
public:
    LProcessResult LoadStream(LProcessInterface& process, LInputStreamBuffer& stream, LImageCodecID codec,
                              LImageBuffer& image, int& bitsPerPixel) override {
        LProcessImageLoad<LInputStreamBuffer> job(stream, codec, image);
        const LProcessResult result = Process(process, job);
        // Copied out whatever the result; it is 0 when no format job ran.
        bitsPerPixel = job.GetBitsPerPixel();
        return result;
    }

    LProcessResult LoadFile(LProcessInterface& process, const char* path, unsigned int wait, LImageBuffer& image,
                            int& bitsPerPixel) override {
        // No vetoer, so every format with a load job is allowed; wait becomes the job's lock wait
        // in milliseconds.
        LProcessImageLoadFile job(path, wait, nullptr, image);
        const LProcessResult result = Process(process, job);
        bitsPerPixel = job.GetBitsPerPixel();
        return result;
    }

    LProcessResult SaveStream(LProcessInterface& process, const LImageBuffer& image, LImageCodecID codec,
                              const LImageEncodeSettings& settings, LOutputStreamByteArray& stream) override {
        LProcessImageSave<LOutputStreamByteArray> job(image, codec, settings, stream);
        return Process(process, job);
    }

    LProcessResult SaveFile(LProcessInterface& process, const LImageBuffer& image, const char* path,
                            const LImageEncodeSettings& settings, unsigned int wait) override {
        LProcessImageSaveFile job(image, path, settings, wait, nullptr);
        return Process(process, job);
    }
};

}  // namespace

void LImageCodecsInstall() {
    // A function-local static, built on the first call and kept for the program's life, so the
    // pointer handed over stays valid.
    static CodecJobs jobs;
    LImageSetCodecJobs(&jobs);
    LGPUInstallImageBridge();
}
