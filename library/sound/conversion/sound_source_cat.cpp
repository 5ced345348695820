/*
 * Builds and plays a concatenation. The factory snapshots the item list into LSSRCCat, which walks
 * it with m_next. Open makes the next item current: either an open source, sought to 0 and brought
 * to our rate and channels, or a gap counted down in m_gapLeft. Read fills each request from the
 * current item and opens the next one as each ends. Seek replays Open from the first item, adding
 * item lengths until the target falls inside one; seeking before 0 leaves a negative position that
 * Read serves as leading silence.
 */
#include "library/sound/conversion/sound_source_cat.h"

#include "library/sound/conversion/channel_conversion.h"
#include "library/sound/conversion/convert_rate.h"
#include "library/sound/sample_buffer.h"

namespace {

// The 16-bit full scale, 32767/32768.
constexpr float kSixteenBitPeak = 0.999969482f;

// Whether LSPConvertSourceRateChannels can bring `from` channels to `to`.
bool ChannelsConvertible(unsigned char from, unsigned char to) {
    return from == to || (from == 1 && to == 2) || (from == 2 && to == 1);
}

}  // namespace

void LSoundSourceCat::AddSource(const LSoundSource& source) {
    m_items.AddBottom(new Item(source));
}

LSoundSource LSoundSourceCat::OpenSource(int rate, unsigned char channels) {
    // Starting from the 16-bit full scale keeps the peak from falling below it, even when every
    // item is a gap or quieter.
    float peak = kSixteenBitPeak;
    for (LListIterator<Item> it(m_items); it.IsValid(); it.Next()) {
        if (it->source.IsOpen() && it->source.GetPeak() > peak) peak = it->source.GetPeak();
    }
    return LSoundSource(new LSSRCCat(m_items, rate, channels, peak));
}

LSSRCCat::LSSRCCat(const LList<LSoundSourceCat::Item>& items, int rate, unsigned char channels, float peak)
    : LSoundSourceBase(rate, channels, peak) {
    LListCopy(m_items, items);
    unsigned char widest = 0;
    for (LListIterator<LSoundSourceCat::Item> it(m_items); it.IsValid(); it.Next()) {
        const unsigned char c = it->source.GetChannels();
        // Only items that conversion cannot fix need scratch space; it is as wide as the widest of
        // them, and with none m_scratch stays null.
        if (it->source.IsOpen() && !ChannelsConvertible(c, GetChannels()) && c > widest) widest = c;
    }
    if (widest != 0) m_scratch.reset(new float[size_t(widest) * kLMaxAudioBufferFrames]);
    m_next.Reset(m_items);
    Open();
}

void LSSRCCat::Open() {
    // With no current source, Read and GetEndSample fall back on m_gapLeft, so a gap item leaves
    // m_current closed.
    m_current.Close();
    m_gapLeft = 0;
    if (!m_next.IsValid()) return;
    LSoundSourceCat::Item& item = m_next.Get();
    if (item.source.IsOpen()) {
        m_current = item.source;
        m_current.Seek(0);
        // m_current is passed so it can be brought to our rate and channels; when the channel
        // counts still differ, ReadCurrent handles them.
        LSPConvertSourceRateChannels(GetSampleRate(), GetChannels(), m_current);
    } else {
        m_gapLeft = item.gap.GetSamples(GetSampleRate());
    }
    m_next.Next();
}

void LSSRCCat::ReadCurrent(float* out, long long frames) {
    const unsigned char channels = GetChannels();
    const unsigned char theirs = m_current.GetChannels();
    // Without scratch space, a source with another channel count is delivered as silence.
    if (theirs == channels || m_scratch == nullptr) {
        if (theirs == channels) {
            m_current.Read(out, frames);
        } else {
            ClearAudioBuffer(out, frames, channels);
        }
        return;
    }
    for (long long done = 0; done < frames;) {
        // Chunks hold at most kLMaxAudioBufferFrames, since m_scratch holds the widest channel
        // count times that many frames.
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        m_current.Read(m_scratch.get(), n);
        LCopyChannels(out + done * channels, channels, m_scratch.get(), theirs, n);
        done += n;
    }
}

void LSSRCCat::Read(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    float* out = buffer;
    long long left = frames;
    if (m_position < 0 && left > 0) {
        const long long n = -m_position < left ? -m_position : left;
        ClearAudioBuffer(out, n, channels);
        m_position += n;
        out += n * channels;
        left -= n;
    }
    while (left > 0) {
        long long n = 0;
        if (m_current.IsOpen()) {
            n = m_current.GetEndSample() - m_current.GetPositionSample();
            if (n > left) n = left;
            if (n < 0) n = 0;
            // Frames read past the item's end are overwritten by what follows.
            ReadCurrent(out, left);
        } else {
            n = m_gapLeft < left ? m_gapLeft : left;
            if (n < 0) n = 0;
            ClearAudioBuffer(out, n, channels);
            m_gapLeft -= n;
        }
        m_position += n;
        // When the current item covers the whole request, it stays current for the next read, even
        // if it has just ended.
        if (n >= left) return;
        out += n * channels;
        left -= n;
        // With no items left, the rest of the request is silence.
        if (!m_next.IsValid()) break;
        Open();
    }
    ClearAudioBuffer(out, left, channels);
}

long long LSSRCCat::GetEndSample() const {
    long long end = m_position;
    // What is left of the current item, plus every item not yet opened.
    end += m_current.IsOpen() ? m_current.GetEndSample() - m_current.GetPositionSample() : m_gapLeft;
    LListIterator<LSoundSourceCat::Item> it = m_next;
    for (; it.IsValid(); it.Next()) {
        const LSoundSource& source = it->source;
        if (!source.IsOpen()) {
            end += it->gap.GetSamples(GetSampleRate());
            continue;
        }
        // At our rate, as the item will deliver it once converted.
        const long long remaining = source.GetEndSample() - source.GetPositionSample();
        // For example, 44100 remaining frames of a 44100 Hz item count as 48000 at 48000 Hz.
        end += source.GetSampleRate() == GetSampleRate() ? remaining
                                                          : remaining * GetSampleRate() / source.GetSampleRate();
    }
    return end;
}

void LSSRCCat::Seek(long long frame) {
    m_next.Reset(m_items);
    m_position = 0;
    while (m_next.IsValid()) {
        const long long start = m_position;
        Open();
        // An open item's length is its whole end, since Open has just sought it to 0.
        const long long length = m_current.IsOpen() ? m_current.GetEndSample() : m_gapLeft;
        // The target falls inside this item or exactly at its end. For a target of 150 over items
        // of 100 and 80 frames, 100 < 150 moves the position to 100; then 80 >= 50, so the second
        // item is sought to 50.
        if (length >= frame - start) {
            // Before the start the item waits at 0 behind the silence that Read delivers.
            const long long offset = frame - start > 0 ? frame - start : 0;
            if (m_current.IsOpen()) {
                m_current.Seek(offset);
            } else {
                m_gapLeft -= offset;
            }
            m_position = frame;
            return;
        }
        m_position += length;
    }
    // Past the end: a second of silence, as if a gap followed.
    m_current.Close();
    m_gapLeft = GetSampleRate();
    m_position = frame;
}

bool LSSRCCat::IsStreaming() const {
    if (m_current.IsOpen() && m_current.IsStreaming()) return true;
    LListIterator<LSoundSourceCat::Item> it = m_next;
    for (; it.IsValid(); it.Next()) {
        if (it->source.IsOpen() && it->source.IsStreaming()) return true;
    }
    return false;
}

void LSSRCCat::WaitForStreamingData(int milliseconds) {
    if (m_current.IsOpen()) m_current.WaitForStreamingData(milliseconds);
    // Waits on the current item, then only on the first open item still to come.
    for (LListIterator<LSoundSourceCat::Item> it = m_next; it.IsValid(); it.Next()) {
        if (!it->source.IsOpen()) continue;
        it->source.WaitForStreamingData(milliseconds);
        return;
    }
}
