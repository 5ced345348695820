/*
 * Copies a job's source into its sink: the source is first shaped to fit the sink. It is then
 * moved in passes that fill one buffer of blocks before writing it. A single StopPoll serves both
 * the read loop and the write loop, and progress grows by a fixed share each pass.
 */
#include "library/sound/source_to_sink_job.h"

#include <algorithm>
#include <memory>
#include <new>

#include "library/sound/conversion/convert_rate.h"
#include "library/sound/conversion/cross_mix.h"
#include "library/sound/peak_limit.h"

namespace {

// The full scale of float samples.
constexpr float kFullScale = 32767.0f / 32768.0f;
constexpr int kMostBlocks = 10;

// Counts the steps of the copy and asks whether to stop on every 16th.
class StopPoll {
public:
    explicit StopPoll(LProcessInterface& process) : m_process(process) {}
    // The count rises on every call, so the process is asked on the 1st, 17th, 33rd call and so
    // on. The other calls return false without asking.
    bool IsToStop() { return (m_count++ % 16) == 0 && m_process.IsToStop(); }

private:
    LProcessInterface& m_process;
    unsigned long long m_count = 0;
};

}  // namespace

LProcessResult Process(LProcessInterface& process, LPRSourceToSink& job) {
    process.SetStatus1(job.text);
    process.SetStatus2("Please wait...");
    process.SetProgress(0.0);

    LSoundSource source = job.source;
    LSoundSink sink = job.sink;
    if (process.IsToStop()) return 1;
    if (source.Error() || sink.Error()) return 2;

    const unsigned char channels = sink.GetChannels();
    LSPConvertSourceRateChannels(sink.GetSampleRate(), channels, source);
    // Only a source whose peak can pass full scale gets the limiter.
    if (source.GetPeak() > kFullScale) source = LSPPeakLimit(kFullScale).OpenSource(source);

    long long remaining = source.GetEndSample() - source.GetPositionSample();
    if (job.crossMix) {
        // The cross length is a tenth of a second or a tenth of the copy, whichever is shorter,
        // and at least one sample: at 44100 Hz with 20000 samples left, min(4410, 2000) gives
        // 2000.
        const long long cross = std::max(1LL, std::min<long long>(source.GetSampleRate() / 10, remaining / 10));
        source = LSPCrossMix(job.crossMixSource, cross).OpenSource(source);
    }

    int blocks = kMostBlocks;
    const size_t blockFloats = size_t(kLMaxAudioBufferFrames) * channels;
    // Ten blocks are tried without throwing; if that fails, one block is allocated with the
    // throwing new.
    std::unique_ptr<float[]> buffer(new (std::nothrow) float[blocks * blockFloats]);
    if (!buffer) {
        blocks = 1;
        buffer.reset(new float[blockFloats]);
    }

    // Each pass adds this share: with ten blocks of 8192 frames and 200000 frames it is 0.4096 a
    // pass, and the third pass's 1.2288 is shown as 1.0.
    const double step = remaining > 0 ? double(blocks * kLMaxAudioBufferFrames) / double(remaining) : 0.0;
    double progress = 0.0;
    StopPoll poll(process);
    while (remaining > 0) {
        if (poll.IsToStop()) return 1;
        const long long before = remaining;
        for (int b = 0; b < blocks && remaining > 0; ++b) {
            const long long n = std::min(remaining, kLMaxAudioBufferFrames);
            source.Read(buffer.get() + b * blockFloats, n);
            if (source.IsClosed()) return 2;
            remaining -= n;
            if (poll.IsToStop()) return 1;
        }
        // The write loop walks the same block counts as the read loop, so remaining is put back
        // first.
        remaining = before;
        for (int b = 0; b < blocks && remaining > 0; ++b) {
            const long long n = std::min(remaining, kLMaxAudioBufferFrames);
            sink.Write(buffer.get() + b * blockFloats, n);
            if (sink.Error()) return 2;
            remaining -= n;
            if (poll.IsToStop()) return 1;
        }
        progress += step;
        process.SetProgress(std::min(progress, 1.0));
    }
    return 0;
}
