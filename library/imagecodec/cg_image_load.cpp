/*
 * Decodes the first image of a stream through the platform's image I/O into a B8G8R8A8
 * LImageBuffer. GetBytesAtOffsetCallback gives the decoder random-access reads over the stream,
 * and ImageBufferSink allocates the buffer once the decoder reports the image size, checking for a
 * stop request before it does. The format jobs set a status and forward to the LProcessCGImageLoad
 * job; a camera raw load started on the main thread is wrapped in LProcessThreadData, whose
 * LProcessThread runs it on a worker and relays its reports. Results are 0 for success, 1 when a
 * stop was asked and 2 for failure.
 */
#include "library/imagecodec/cg_image_load.h"

#include <atomic>
#include <cstring>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/system/threads/process_thread_interface.h"
#include "library/system/threads/queued_notify_data_sender.h"
#include "library/system/threads/thread.h"
#include "platform/imageio/image_io.h"

using platform::imageio::CGDataProvider;
using platform::imageio::CGImageProperties;
using platform::imageio::CGImageResult;

// The provider hands the stream back as info. A seek that does not land on position, such as one
// past the end, yields 0 bytes rather than bytes from the wrong place.
template <class Stream>
size_t GetBytesAtOffsetCallback(void* info, void* buffer, uint64_t position, size_t count) {
    Stream& stream = *static_cast<Stream*>(info);
    stream.Seek64(position);
    if (stream.Tell64() != position) return 0;
    return stream.Peek(static_cast<unsigned char*>(buffer), count);
}

namespace {

// The decoded rows go straight into a B8G8R8A8 image of the decoded size;
// nothing is decoded once a stop was asked for.
class ImageBufferSink final : public platform::imageio::CGImageSink {
public:
    ImageBufferSink(LProcessInterface& process, LImageBuffer& image) : m_process(process), m_image(image) {}

    // Called with the decoded size; returning nullptr refuses the decode. The stop check comes
    // first, so nothing is allocated after a stop, and m_stopped lets Process tell a stop (1) from
    // a failed allocation (2).
    unsigned char* Begin(int width, int height, int bitsPerPixel, size_t& stride) override {
        if (m_process.IsToStop()) {
            m_stopped = true;
            return nullptr;
        }
        m_image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, width, height));
        if (!m_image.IsValid() || m_image.GetData() == nullptr) return nullptr;
        m_bitsPerPixel = bitsPerPixel;
        // Rows are written at the buffer's own row stride, which the decoder must use instead of
        // width * 4.
        stride = size_t(m_image.GetWidthBytes());
        return m_image.GetData();
    }
    // A stop noticed only here leaves m_stopped false, so Process reports it through the decode
    // result, not as 1.
    bool KeepGoing() override { return !m_process.IsToStop(); }

    bool Stopped() const { return m_stopped; }
    int BitsPerPixel() const { return m_bitsPerPixel; }

private:
    LProcessInterface& m_process;
    LImageBuffer& m_image;
    bool m_stopped = false;
    int m_bitsPerPixel = 0;
};

// Rounds dots per inch to pixels per metre: 72 dpi gives 72 * 39.3701 + 0.5 = 2835.15, stored as
// 2835; 300 dpi gives 11811.
uint32_t PixelsPerMetre(int dpi) { return uint32_t(dpi * 39.3701 + 0.5); }

// A worker thread that runs a job and passes its reports on to the caller's
// interface on the main thread, until it is told to stop.
template <class Job>
class LProcessThread final : public LThread, public LQueuedNotifyDataHandler {
public:
    LProcessThread(LProcessInterface& caller, Job& job) : LThread("LProcessThread"), m_caller(caller), m_job(job) {}
    // The handler is detached before the thread is stopped, so no queued report reaches m_caller
    // through an object being destroyed.
    ~LProcessThread() override {
        QueuedNotifyDataHandlerDestroy();
        StopThreadNow();
    }

    // Runs on the worker. The sender is invalidated before m_done is signalled, so once the
    // waiting thread wakes the worker sends no further reports.
    void ThreadFunction() override {
        LProcessThreadInterface process(*this);
        process.GetNotifySender().SetNotifyHandler(*this);
        m_result = Process(process, m_job);
        process.GetNotifySender().InvalidateNotifyHandler();
        m_done.Signal();
    }

    // Once TellToStop was called, every report is dropped. Payloads of the wrong length are
    // ignored; the status text is copied out and its last byte zeroed, so an unterminated string
    // cannot run past the record.
    void EvNotify(unsigned int id, const void* data, unsigned long length) override {
        if (m_toldToStop.load()) return;
        switch (id) {
            case kLProcessThreadNotifyError:
                if (data != nullptr && length > 0) m_caller.SetError(static_cast<const char*>(data));
                break;
            case kLProcessThreadNotifyStatus:
                if (data != nullptr && length == sizeof(LProcessThreadStatusRecord)) {
                    LProcessThreadStatusRecord record;
                    memcpy(&record, data, sizeof record);
                    record.text[sizeof record.text - 1] = 0;
                    m_caller.SetStatus(record.text, record.line);
                }
                break;
            case kLProcessThreadNotifyProgress:
                if (data != nullptr && length == sizeof(double)) {
                    double fraction;
                    memcpy(&fraction, data, sizeof fraction);
                    m_caller.SetProgress(fraction);
                }
                break;
            case kLProcessThreadNotifyIndeterminateOn: m_caller.SetProgressIndeterminateOn(); break;
            case kLProcessThreadNotifyIndeterminateOff: m_caller.SetProgressIndeterminateOff(); break;
            default: break;
        }
    }

    // The flag is set before the stop request so that reports arriving meanwhile are already
    // dropped; StopThreadSoon does not wait.
    void TellToStop() {
        m_toldToStop.store(true);
        StopThreadSoon();
    }

    LSignalObject m_done;
    // Starts as failure; it is read only after m_done has been signalled.
    LProcessResult m_result = 2;

private:
    LProcessInterface& m_caller;
    Job& m_job;
    std::atomic<bool> m_toldToStop{false};
};

}  // namespace

// Waits for the worker to signal m_done. If the wait returns 1, the worker is told to stop and
// polled every 10 ms until inactive, so the local thread object and the job it references outlive
// the worker; the result is then 1. Otherwise the worker's own result is returned.
template <class Job>
LProcessResult Process(LProcessInterface& process, LProcessThreadData<Job>& data) {
    LProcessThread<Job> thread(process, data.m_job);
    thread.StartSame();
    LProcessResult result;
    if (process.ProcessWaitSignalForever(thread.m_done) == 1) {
        thread.TellToStop();
        process.SetStatus1("Waiting for the process to stop");
        while (thread.IsActive()) {
            process.IsToStop();
            Sleep(10);
        }
        result = 1;
    } else {
        result = thread.m_result;
    }
    thread.QueuedNotifyDataHandlerDestroy();
    return result;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessCGImageLoad<Stream>& job) {
    if (process.IsToStop()) return 1;
    // Reset first, so a failed or stopped load reports 0 bits per pixel.
    job.m_bitsPerPixel = 0;
    CGDataProvider provider;
    provider.size = job.m_stream.GetSize();
    provider.info = &job.m_stream;
    provider.getBytesAtOffset = GetBytesAtOffsetCallback<Stream>;
    ImageBufferSink sink(process, job.m_image);
    CGImageProperties properties;
    const CGImageResult decoded = platform::imageio::CGImageSourceDecodeFirstImage(provider, sink, properties);
    if (sink.Stopped()) return 1;
    if (decoded != CGImageResult::kDecoded) return 2;
    job.m_bitsPerPixel = sink.BitsPerPixel();
    // If only one axis is reported, the other is set to 0: 0 * 39.3701 + 0.5 truncates to 0.
    if (properties.dpiWidth != 0 || properties.dpiHeight != 0) {
        job.m_image.SetHorizontalResolution(PixelsPerMetre(properties.dpiWidth));
        job.m_image.SetVerticalResolution(PixelsPerMetre(properties.dpiHeight));
    }
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessJPEGLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "JPEG");
    const LProcessResult result = Process(process, job.m_load);
    // Copied even on failure, where the reset in the inner job leaves it 0.
    job.m_bitsPerPixel = job.m_load.GetBitsPerPixel();
    return result;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessPNGLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "PNG");
    const LProcessResult result = Process(process, job.m_load);
    job.m_bitsPerPixel = job.m_load.GetBitsPerPixel();
    return result;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessTIFFLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "TIFF");
    if (Process(process, job.m_load) != 0) return 2;
    // On failure this is skipped, so m_bitsPerPixel keeps its earlier value.
    job.m_bitsPerPixel = job.m_load.GetBitsPerPixel();
    return 0;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessHEIFLoad<Stream>& job) {
    // Builds its own inner job on the same stream and image, and sets no status.
    LProcessCGImageLoad<Stream> load(job.m_stream, 0, job.m_image, 3);
    const LProcessResult result = Process(process, load);
    job.m_bitsPerPixel = load.GetBitsPerPixel();
    return result;
}

template <class Stream>
LProcessResult Process(LProcessInterface& process, LProcessCamRAWLoad<Stream>& job) {
    process.SetStatusF(0, "Decoding %s image", "RAW");
    LProcessResult result;
    // Off the main thread the load already runs on a worker, so it is run directly. Both paths
    // fill job.m_load, which is where the bits per pixel are read.
    if (LIsMainThread()) {
        LProcessThreadData<LProcessCGImageLoad<Stream>> data(job.m_load);
        result = Process(process, data);
    } else {
        result = Process(process, job.m_load);
    }
    job.m_bitsPerPixel = job.m_load.GetBitsPerPixel();
    return result;
}

// Only these two stream types are instantiated; any other type used with these templates will not
// link.
template size_t GetBytesAtOffsetCallback<LInputStreamBuffer>(void*, void*, uint64_t, size_t);
template size_t GetBytesAtOffsetCallback<LInputStreamFile>(void*, void*, uint64_t, size_t);
template LProcessResult Process(LProcessInterface&, LProcessCGImageLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessCGImageLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEGLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessJPEGLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessPNGLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessPNGLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessTIFFLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessTIFFLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessHEIFLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessHEIFLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessCamRAWLoad<LInputStreamBuffer>&);
template LProcessResult Process(LProcessInterface&, LProcessCamRAWLoad<LInputStreamFile>&);
template LProcessResult Process(LProcessInterface&, LProcessThreadData<LProcessCGImageLoad<LInputStreamBuffer>>&);
template LProcessResult Process(LProcessInterface&, LProcessThreadData<LProcessCGImageLoad<LInputStreamFile>>&);
