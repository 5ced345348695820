/*
 * Builds the chain for sounds played under a stream. PrepareLoop wraps a sound in a loop, a rate
 * and channel conversion, a gain stage and an UnderlaySource. Mix puts the input and those sounds
 * into a new mixer and returns it through a MixSource that shares ownership of the mixer. The
 * underlay's answer to the leave-out-of-mix-end message lets the endless loops run under a stream
 * that ends.
 */
#include "app/engine/sound_under_stream.h"

#include "library/sound/conversion/convert_rate.h"
#include "library/sound/conversion/loop_source.h"
#include "library/sound/gain.h"
#include "library/sound/sound_process_base.h"

namespace {

// A sound that plays under the stream: endless, so it must not count
// towards where the mix ends.
class UnderlaySource : public LSoundProcessBase {
public:
    explicit UnderlaySource(const LSoundSource& input) : LSoundProcessBase(input) {}
    void Read(float* buffer, long long frames) override { m_input.Read(buffer, frames); }
    bool ControlMessage(int id, long* value) override {
        // Answering true keeps this endless source from setting where the mix ends; every other
        // message goes to the base.
        if (id == kLSoundControlLeaveOutOfMixEnd) return true;
        return LSoundProcessBase::ControlMessage(id, value);
    }
};

// The mixer's source, holding the mixer alive for as long as it is read.
class MixSource : public LSoundSourceBase {
public:
    // m_mixer is declared before m_mix, so the mixer is set before OpenSource is called on it and
    // outlives the source it opened.
    explicit MixSource(std::shared_ptr<LAudioMixer> mixer)
        : LSoundSourceBase(1, 1, kLSoundPeakUnbounded), m_mixer(std::move(mixer)), m_mix(m_mixer->OpenSource()) {
        SetSampleRate(m_mix.GetSampleRate());
        SetChannels(m_mix.GetChannels());
        SetPeak(m_mix.GetPeak());
        // The mix's rate, channels, peak and error state are copied so this source reports them as
        // its own.
        SetError(m_mix.GetErrorCode());
    }
    void Read(float* buffer, long long frames) override { m_mix.Read(buffer, frames); }
    long long GetPositionSample() const override { return m_mix.GetPositionSample(); }
    long long GetEndSample() const override { return m_mix.GetEndSample(); }
    void Seek(long long frame) override { m_mix.Seek(frame); }
    bool ControlMessage(int id, long* value) override { return m_mix.ControlMessage(id, value); }
    bool IsStreaming() const override { return m_mix.IsStreaming(); }
    void WaitForStreamingData(int milliseconds) override { m_mix.WaitForStreamingData(milliseconds); }

private:
    std::shared_ptr<LAudioMixer> m_mixer;
    LSoundSource m_mix;
};

}  // namespace

LSoundSource ZPNSoundUnderStream::PrepareLoop(const LSoundSource& sound, const LSoundSource& input,
                                              const LdB<signed char>& level) {
    if (!sound.IsOpen()) return LSoundSource(kLSoundErrorNoSource);
    LSoundSource looped = sound;
    looped = LLoopSource::OpenSource(looped, 0, looped.GetEndSample());
    // A loop that failed to open is returned as it is, carrying its error.
    if (!looped.IsOpen()) return looped;
    LSPConvertSourceRateChannels(input.GetSampleRate(), input.GetChannels(), looped);
    LSPGain gain;
    gain.SetGainFromDB(level);
    looped = gain.OpenSource(looped);
    return LSoundSource(new UnderlaySource(looped));
}

LSoundSource ZPNSoundUnderStream::Mix(const LSoundSource& input, const LSoundSource* sounds,
                                      const LdB<signed char>* levels, int count, std::shared_ptr<LAudioMixer>& mixer) {
    mixer = std::make_shared<LAudioMixer>(true);
    mixer->AddSource(input, 0);
    mixer->AddChannelDesignation(0, 0, 0);
    mixer->AddChannelDesignation(0, 1, 1);
    for (int i = 0; i < count; ++i) {
        // The input is source 0, so with two sounds they take ids 1 and 2.
        const int id = i + 1;
        mixer->AddSource(sounds[i], id);
        mixer->AddChannelDesignation(id, 0, 0);
        mixer->AddChannelDesignation(id, 1, 1);
        mixer->SetChannelDesignationVolume(id, 0, 0, levels[i]);
        mixer->SetChannelDesignationVolume(id, 1, 1, levels[i]);
    }
    mixer->SetOutputChannels(input.GetChannels());
    mixer->SetSampleRate(input.GetSampleRate());
    return LSoundSource(new MixSource(mixer));
}
