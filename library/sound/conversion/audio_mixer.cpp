/*
 * Mixes several sound sources into one. LAudioMixer keeps a list of LAudioMixerSource entries, one
 * per id; each holds a source, a list of output channels for each of its input channels, and a
 * gain for every input/output pair. OpenSource builds an LAudioMixerSourceBase over that list. Its
 * Read clears the output and adds each routed input channel into it, a piece at a time through a
 * work buffer. Seeking moves all inputs together, and the mix ends with its shortest or its
 * longest input, as chosen when the mixer was built.
 */
#include "library/sound/conversion/audio_mixer.h"

#include "library/sound/conversion/convert_rate.h"
#include "library/sound/sample_buffer.h"

namespace {

// An input ending at this sample makes the longest-mode end endless too.
constexpr long long kEndless = 2147483647;

}  // namespace

LAudioMixerSource::LAudioMixerSource(const LSoundSource& source, int id)
    : m_levels(new LdB<signed char>[kMaxChannels * kMaxChannels]),
      m_designations(new int32_t[kMaxChannels * kMaxChannels]),
      m_id(id),
      m_source(source) {
    // A new input starts with no routing, so it adds nothing to the mix until designations are
    // added.
    SetDefaultChanMap();
}

void LAudioMixerSource::AddChannelDesignation(int inputChannel, int outputChannel) {
    // Each input channel owns a row of kMaxChannels slots; the row fills front to back, ignores a
    // duplicate and drops new outputs once full.
    if (!InRange(inputChannel) || !InRange(outputChannel)) return;
    int32_t* slots = m_designations.get() + inputChannel * kMaxChannels;
    for (int slot = 0; slot < kMaxChannels; ++slot) {
        if (slots[slot] == outputChannel) return;
        if (slots[slot] == kUnused) {
            slots[slot] = outputChannel;
            return;
        }
    }
}

int LAudioMixerSource::GetNumOutputChannelDesignations(int inputChannel) const {
    if (!InRange(inputChannel)) return 0;
    const int32_t* slots = m_designations.get() + inputChannel * kMaxChannels;
    int count = 0;
    while (count < kMaxChannels && slots[count] != kUnused) ++count;
    return count;
}

int LAudioMixerSource::GetChannelDesignation(int inputChannel, int slot) const {
    if (!InRange(inputChannel) || !InRange(slot)) return kUnused;
    // An empty slot gives kUnused.
    return m_designations[inputChannel * kMaxChannels + slot];
}

LdB<signed char> LAudioMixerSource::GetChannelDesignationVolume(int inputChannel, int outputChannel) const {
    if (!InRange(inputChannel) || !InRange(outputChannel)) return LdB<signed char>::Zero();
    return m_levels[inputChannel * kMaxChannels + outputChannel];
}

void LAudioMixerSource::SetChannelDesignationVolume(int inputChannel, int outputChannel,
                                                    const LdB<signed char>& level) {
    if (!InRange(inputChannel) || !InRange(outputChannel)) return;
    m_levels[inputChannel * kMaxChannels + outputChannel] = level;
}

void LAudioMixerSource::SetDefaultChanMap() {
    for (int i = 0; i < kMaxChannels * kMaxChannels; ++i) m_designations[i] = kUnused;
}

LAudioMixer::LAudioMixer(bool endsWithShortest) : m_endsWithShortest(endsWithShortest) {}

LAudioMixer::~LAudioMixer() = default;

LAudioMixerSource* LAudioMixer::Find(int id) {
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        if (it->GetId() == id) return it.GetPtr();
    }
    return nullptr;
}

void LAudioMixer::AddSource(const LSoundSource& source, int id) {
    LLockScope scope(m_lock);
    bool found = false;
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        if (it->GetId() != id) continue;
        it->SetSource(source);
        found = true;
    }
    // Replacing the source of an existing id keeps its routing and levels.
    if (!found) m_inputs.Add(new LAudioMixerSource(source, id));
}

void LAudioMixer::AddChannelDesignation(int id, int inputChannel, int outputChannel) {
    LLockScope scope(m_lock);
    LAudioMixerSource* input = Find(id);
    if (input != nullptr) input->AddChannelDesignation(inputChannel, outputChannel);
}

void LAudioMixer::SetChannelDesignationVolume(int id, int inputChannel, int outputChannel,
                                              const LdB<signed char>& level) {
    LAudioMixerSource* input = Find(id);
    if (input != nullptr) input->SetChannelDesignationVolume(inputChannel, outputChannel, level);
}

void LAudioMixer::Clear() {
    LLockScope scope(m_lock);
    m_inputs.Clear();
}

LSoundSource LAudioMixer::OpenSource() {
    // Inputs are sized and rate-converted once, when this is called.
    return LSoundSource(new LAudioMixerSourceBase(m_endsWithShortest, m_inputs, m_sampleRate, m_outputChannels));
}

LAudioMixerSourceBase::LAudioMixerSourceBase(const bool& endsWithShortest, LList<LAudioMixerSource>& inputs,
                                             int sampleRate, unsigned char outputChannels)
    : LSoundSourceBase(sampleRate, outputChannels, kLSoundPeakUnbounded),
      m_endsWithShortest(endsWithShortest),
      m_inputs(inputs),
      m_workChannels(1) {
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        LSoundSource& source = it->GetSource();
        // The work width is the widest input's channel count, and at least 1.
        if (source.GetChannels() > m_workChannels) m_workChannels = source.GetChannels();
        if (source.GetSampleRate() == GetSampleRate()) continue;
        // An input at another rate is passed on, with its own channel count, to be converted to
        // the mix's rate.
        LSPConvertSourceRateChannels(GetSampleRate(), source.GetChannels(), source);
    }
    // 8192 frames of the widest input it has, not of every channel an input
    // could have: a wider input added later is read in pieces.
    m_work.reset(new float[size_t(kLMaxAudioBufferFrames) * m_workChannels]());
}

void LAudioMixerSourceBase::ReadSourceData(LListIterator<LAudioMixerSource>& input, float* output, long long frames,
                                           unsigned char outputChannels) {
    // Zero channels counts as 1, which keeps the division below defined.
    const long long inChannels = input->GetChannels() > 0 ? input->GetChannels() : 1;
    // Frames per piece so that n × inChannels fits the work buffer: with 2 work channels, 8192
    // frames give 16384 floats, and a 6-channel input then reads 2730 frames a piece.
    const long long most = kLMaxAudioBufferFrames * m_workChannels / inChannels;
    for (long long done = 0; done < frames;) {
        const long long n = frames - done < most ? frames - done : most;
        input->Read(m_work.get(), n);
        float* piece = output + done * outputChannels;
        for (long long i = 0; i < inChannels; ++i) {
            const int used = input->GetNumOutputChannelDesignations(int(i));
            for (int slot = 0; slot < used; ++slot) {
                const int o = input->GetChannelDesignation(int(i), slot);
                // A routing to a channel the mix does not have adds nothing.
                if (o >= outputChannels) continue;
                const float gain = input->GetChannelDesignationVolume(int(i), o).GetLin();
                // The input is interleaved with a stride of inChannels, and the output with a
                // stride of outputChannels.
                const float* in = m_work.get() + i;
                float* out = piece + o;
                // A gain of 1 skips the multiply and gives the same sums.
                if (gain == 1.0f) {
                    for (long long k = 0; k < n; ++k) out[k * outputChannels] += in[k * inChannels];
                } else {
                    for (long long k = 0; k < n; ++k) out[k * outputChannels] += in[k * inChannels] * gain;
                }
            }
        }
        done += n;
    }
}

void LAudioMixerSourceBase::Read(float* buffer, long long frames) {
    const unsigned char channels = GetChannels();
    // Cleared first because every input adds into the buffer.
    ClearAudioBuffer(buffer, frames, channels);
    // The work buffer holds 8192 frames of any channel count: longer reads go in pieces.
    for (long long done = 0; done < frames;) {
        const long long n = ConstrainSamplesToMaxAudBuf(frames - done);
        for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
            // An input in error adds nothing.
            if (it->GetSource().Error()) continue;
            ReadSourceData(it, buffer + done * channels, n, channels);
        }
        done += n;
    }
}

// The mix position is the farthest input's position, or 0 with no inputs.
long long LAudioMixerSourceBase::GetPositionSample() const {
    long long position = 0;
    bool any = false;
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        const long long p = it->GetPositionSample();
        if (!any || p > position) position = p;
        any = true;
    }
    return position;
}

void LAudioMixerSourceBase::Seek(long long frame) {
    // Every input moves by the same amount, keeping their offsets.
    const long long shift = frame - GetPositionSample();
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        long long target = it->GetPositionSample() + shift;
        const long long end = it->GetEndSample();
        if (target > end) target = end;
        it->Seek(target);
    }
}

long long LAudioMixerSourceBase::GetEndLongest() const {
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        // Any endless input, even one in error, makes the mix endless.
        if (it->GetEndSample() == kEndless) return kEndless;
    }
    // The input with the largest end (the least remaining among equal ends)...
    const LAudioMixerSource* longest = nullptr;
    long long end = 0;
    long long remaining = 0;
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        if (it->GetSource().Error()) continue;
        const long long e = it->GetEndSample();
        const long long r = e - it->GetPositionSample();
        // On equal ends, the input with less left to play is kept.
        if (longest == nullptr || e > end || (e == end && r < remaining)) {
            longest = it.GetPtr();
            end = e;
            remaining = r;
        }
    }
    // No usable input gives an end of 0.
    if (longest == nullptr) return 0;
    // ...grows by whatever any other input still has beyond it.
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        if (it.GetPtr() == longest || it->GetSource().Error()) continue;
        const long long d = it->GetEndSample() - it->GetPositionSample();
        if (d <= remaining) continue;
        // For example, an end of 1000 at position 600 leaves 400; another input with 500 left
        // pushes the end to 1100, and remaining becomes 500.
        end += d - remaining;
        remaining = d;
    }
    return end;
}

long long LAudioMixerSourceBase::GetEndShortest() const {
    long long shortest = -1;
    bool any = false;
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        if (it->GetSource().Error()) continue;
        // Inputs that answer true to this message do not set the mix's end.
        if (it->GetSource().ControlMessage(kLSoundControlLeaveOutOfMixEnd, nullptr)) continue;
        const long long remaining = it->GetEndSample() - it->GetPositionSample();
        if (!any || remaining < shortest) shortest = remaining;
        any = true;
    }
    // The least amount left, measured from each input's own position, is added to the farthest
    // input's position.
    return shortest + GetPositionSample();
}

long long LAudioMixerSourceBase::GetEndSample() const {
    return m_endsWithShortest ? GetEndShortest() : GetEndLongest();
}

bool LAudioMixerSourceBase::ControlMessage(int id, long* value) {
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        // Stops at the first input that answers false, so later inputs are not sent the message;
        // with no inputs the answer is true.
        if (!it->ControlMessage(id, value)) return false;
    }
    return true;
}

bool LAudioMixerSourceBase::IsStreaming() const {
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        if (it->IsStreaming()) return true;
    }
    return false;
}

void LAudioMixerSourceBase::WaitForStreamingData(int milliseconds) {
    for (LListIterator<LAudioMixerSource> it(m_inputs); it.IsValid(); it.Next()) {
        // Each streaming input is waited on in turn, so the total wait can be several times the
        // given milliseconds.
        if (it->IsStreaming()) it->WaitForStreamingData(milliseconds);
    }
}
