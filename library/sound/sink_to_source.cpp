/*
 * Implements the bridge between the two threads. LSinkToSourceBase owns the ring, the two open
 * flags and the lock, while the sink and source ends only forward to it and track their positions.
 * Data goes from LSinkToSourceSink::Write into the base's Write, through the ring, and out through
 * the base's Read, which LSinkToSourceSource::Read calls. Opening or closing an end sets its flag
 * and signals the other side, so a blocked thread counts again and returns. m_bytesBehind grows
 * with reads and forward skips and shrinks with backward skips; it bounds how far Seek can rewind.
 */
#include "library/sound/sink_to_source.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "library/foundation/string_helpers.h"

namespace {

// The bytes of `frames` frames, 0 for none; a count no ring could hold is cut
// to one that still fits in 64 bits.
uint64_t BytesOf(long long frames, uint64_t frameSize) {
    if (frames <= 0) return 0;
    // The cap keeps frames × frameSize within LLONG_MAX, so later casts to long long stay
    // non-negative; with frameSize 8 the cap is LLONG_MAX / 8 frames.
    const uint64_t most = uint64_t(LLONG_MAX) / frameSize;
    return std::min(uint64_t(frames), most) * frameSize;
}

}  // namespace

// m_frameSize is computed from m_channels after 0 has become 1; this works because m_channels is
// declared before m_frameSize.
LSinkToSourceBase::LSinkToSourceBase(int sampleRate, unsigned char channels, float peak)
    : m_sampleRate(sampleRate),
      m_channels(channels != 0 ? channels : 1),
      m_peak(peak),
      m_frameSize(uint64_t(m_channels) * sizeof(float)),
      m_ring(kRingBytes) {}

void LSinkToSourceBase::SetSinkOpen(bool open) {
    m_sinkOpen.store(open, std::memory_order_release);
    // Closing the sink wakes a reader blocked in Read or WaitForData, so it sees the flag and
    // either drains the ring or returns silence.
    if (!open) m_ring.GetReadSignal().Signal();
}

void LSinkToSourceBase::SetSourceOpen(bool open) {
    m_sourceOpen.store(open, std::memory_order_release);
    // Closing the source wakes a writer blocked in Write or WaitForRoom, so it drops or returns
    // instead of waiting out its step.
    if (!open) m_ring.GetWriteSignal().Signal();
}

void LSinkToSourceBase::WaitForData(unsigned int milliseconds) {
    m_ring.GetReadSignal().WaitSignal(milliseconds);
}

void LSinkToSourceBase::Write(const float* data, long long frames) {
    if (data == nullptr) return;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(data);
    // With frame size 8, 10 frames give 80 bytes; each step below copies whole frames, so left
    // stays a multiple of the frame size.
    uint64_t left = BytesOf(frames, m_frameSize);
    while (left > 0) {
        uint64_t copied = 0;
        {
            LLockScope scope(m_lock);
            // Counting resets the space-freed signal first, so a read that
            // lands after the count wakes the wait below.
            const uint64_t room = WholeFrames(m_ring.GetBytesWriteAvailable());
            copied = std::min(left, room);
            if (copied > 0) m_ring.Write(bytes, static_cast<unsigned long>(copied));
        }
        if (copied == 0) {
            // With no reader open, the rest of the block is dropped rather than waited for.
            if (!IsSourceOpen()) return;
            // The wait lasts at most kWriterWaitMs before the loop counts again, so a missed
            // signal costs at most one step.
            m_ring.GetWriteSignal().WaitSignal(kWriterWaitMs);
            continue;
        }
        left -= copied;
        bytes += copied;
    }
}

bool LSinkToSourceBase::WaitForRoom(long long frames, LProcessInterface& job) {
    // Capped at a ring's worth of whole frames, since a larger request could never be met.
    const uint64_t wanted = std::min(BytesOf(frames, m_frameSize), WholeFrames(kRingBytes));
    for (;;) {
        // With no source open, Write drops instead of blocking, so there is nothing to wait for.
        if (!IsSourceOpen()) return true;
        uint64_t room;
        {
            LLockScope scope(m_lock);
            // Counting resets the space-freed signal first, as in Write.
            room = WholeFrames(m_ring.GetBytesWriteAvailable());
        }
        if (room >= wanted) return true;
        // A result of LProcessResult(1) from the job ends the wait with false; any other result
        // loops back to count the room again.
        if (job.ProcessWaitSignal(m_ring.GetWriteSignal(), kWriterWaitMs) == LProcessResult(1)) return false;
    }
}

void LSinkToSourceBase::Read(float* data, long long frames) {
    if (data == nullptr) return;
    unsigned char* bytes = reinterpret_cast<unsigned char*>(data);
    uint64_t left = BytesOf(frames, m_frameSize);
    // Counted per read: waits that ended in data during an earlier read do
    // not shorten this one's.
    int emptyWaits = 0;
    while (left > 0) {
        const uint64_t readable = WholeFrames(m_ring.GetBytesReadAvailable());
        if (readable > 0) {
            const uint64_t copied = std::min(left, readable);
            m_ring.Read(bytes, static_cast<unsigned long>(copied));
            // Each byte read becomes one that a later backward seek may step back over.
            m_bytesBehind += copied;
            left -= copied;
            // The wait counter is reset only when more remains, so that a read that has made
            // progress gets fresh waits.
            if (left == 0) return;
            emptyWaits = 0;
            bytes += copied;
            continue;
        }
        // A second look catches bytes written just before the sink closed.
        if (!IsSinkOpen() && WholeFrames(m_ring.GetBytesReadAvailable()) == 0) break;
        // The sink closed, but frames arrived between the two looks: loop to copy them without
        // waiting.
        if (!IsSinkOpen()) continue;
        m_ring.GetReadSignal().WaitSignal(kReaderWaitMs);
        // Three wakeups without data end the read, so a writer that stalls for about three seconds
        // yields silence for the rest of the block.
        if (++emptyWaits >= kReaderWaits) break;
    }
    // Whatever remains after a closed sink or the wait limit is zeroed, so the caller always gets
    // frames full frames.
    memset(bytes, 0, left);
}

long long LSinkToSourceBase::SkipFrames(long long frames) {
    if (frames >= 0) {
        // A forward step is limited to the whole frames already written; the read count used here
        // leaves the ring's signals alone.
        const uint64_t step = std::min(BytesOf(frames, m_frameSize), WholeFrames(BytesReadable()));
        if (step > 0) m_ring.SkipForward(static_cast<unsigned long>(step));
        m_bytesBehind += step;
        return static_cast<long long>(step / m_frameSize);
    }
    // Negating LLONG_MIN would overflow, so it maps to LLONG_MAX.
    const long long back = frames == LLONG_MIN ? LLONG_MAX : -frames;
    LLockScope scope(m_lock);
    // A step back can only cover bytes that are both free in the ring and already read. With 800
    // bytes behind, 480 free and frame size 8, the step is at most 60 frames. The lock keeps the
    // writer from claiming those free bytes in the meantime.
    const uint64_t held = std::min(BytesWritable(), m_bytesBehind);
    const uint64_t step = std::min(BytesOf(back, m_frameSize), WholeFrames(held));
    if (step > 0) m_ring.SkipBackward(static_cast<unsigned long>(step));
    m_bytesBehind -= step;
    return -static_cast<long long>(step / m_frameSize);
}

long long LSinkToSourceBase::GetFramesReadable() {
    // Integer division drops any partial frame.
    return static_cast<long long>(BytesReadable() / m_frameSize);
}

LSinkToSourceSink::LSinkToSourceSink(const LCountedPtr<LSinkToSourceBase>& buffer)
    : LSoundSinkBase(buffer->GetSampleRate(), buffer->GetChannels()), m_buffer(buffer) {
    m_buffer->SetSinkOpen(true);
}

LSinkToSourceSink::~LSinkToSourceSink() {
    m_buffer->SetSinkOpen(false);
}

void LSinkToSourceSink::Write(const float* buffer, long long frames) {
    m_buffer->Write(buffer, frames);
    // The position counts every frame passed in, including frames dropped because no source was
    // open.
    if (frames > 0) m_position += frames;
}

LSinkToSourceSource::LSinkToSourceSource(const LCountedPtr<LSinkToSourceBase>& buffer)
    : LSoundSourceBase(buffer->GetSampleRate(), buffer->GetChannels(), buffer->GetPeak()), m_buffer(buffer) {
    m_buffer->SetSourceOpen(true);
}

LSinkToSourceSource::~LSinkToSourceSource() {
    Close();
}

void LSinkToSourceSource::Close() {
    // m_closed makes Close run once, so a destructor that follows an explicit Close does not clear
    // the flag or signal again.
    if (m_closed) return;
    m_closed = true;
    m_buffer->SetSourceOpen(false);
}

void LSinkToSourceSource::Read(float* buffer, long long frames) {
    m_buffer->Read(buffer, frames);
    if (buffer != nullptr && frames > 0) m_position += frames;
}

long long LSinkToSourceSource::GetEndSample() const {
    return m_position + m_buffer->GetFramesReadable();
}

void LSinkToSourceSource::Seek(long long frame) {
    // The absolute frame becomes a relative step, and only the frames that SkipFrames actually
    // moved are added: seeking from 100 to 40 with 30 frames rewindable lands at 70.
    m_position += m_buffer->SkipFrames(frame - m_position);
}

bool LSinkToSourceSource::IsStreaming() const {
    return m_buffer->IsSinkOpen();
}

void LSinkToSourceSource::WaitForStreamingData(int milliseconds) {
    // A negative wait becomes 0.
    m_buffer->WaitForData(milliseconds > 0 ? static_cast<unsigned int>(milliseconds) : 0);
}

LSinkToSource::LSinkToSource(int sampleRate, unsigned char channels, float peak)
    : m_buffer(new LSinkToSourceBase(sampleRate, channels, peak)) {}

LSoundSink LSinkToSource::OpenSink() {
    return LSoundSink(new LSinkToSourceSink(m_buffer));
}

LSoundSource LSinkToSource::OpenSource() {
    return LSoundSource(new LSinkToSourceSource(m_buffer));
}

LPRSourceToSink::LPRSourceToSink() {
    tlstrcpy(text, "Process Audio");
}
