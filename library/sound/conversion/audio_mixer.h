#pragma once
// The audio mixer sums several sources into one. Each input is added under an
// integer id; each of its channels is routed to one or more output channels
// (a designation), each routing with its own level. OpenSource returns the
// mixing source, which reads every input and adds the routed, scaled samples:
// a plain sum, never clipped or normalised.
//
// The mixing source reads the mixer's own list of inputs, so the mixer must
// outlive every source it opened, and the inputs may be edited only while no
// thread pulls a mixing source.

#include <memory>

#include "library/foundation/list.h"
#include "library/foundation/list_iterators.h"
#include "library/sound/db.h"
#include "library/sound/sound_source.h"
#include "library/system/threads/lock_object.h"

class LAudioMixerSource : public LListable {
public:
    static constexpr int kMaxChannels = 256;
    static constexpr int kUnused = -1;

    LAudioMixerSource(const LSoundSource& source, int id);
    virtual ~LAudioMixerSource() = default;
    virtual bool IsStreaming() const { return m_source.IsStreaming(); }
    virtual void WaitForStreamingData(int milliseconds) { m_source.WaitForStreamingData(milliseconds); }

    int GetId() const { return m_id; }
    LSoundSource& GetSource() { return m_source; }
    const LSoundSource& GetSource() const { return m_source; }
    void SetSource(const LSoundSource& source) { m_source = source; }

    int GetSampleRate() const { return m_source.GetSampleRate(); }
    unsigned char GetChannels() const { return m_source.GetChannels(); }
    long long GetEndSample() const { return m_source.GetEndSample(); }
    long long GetPositionSample() const { return m_source.GetPositionSample(); }
    void Read(float* buffer, long long frames) { m_source.Read(buffer, frames); }
    void Seek(long long frame) { m_source.Seek(frame); }
    bool ControlMessage(int id, long* value) { return m_source.ControlMessage(id, value); }

    // Routes an input channel to an output channel once: a routing that
    // exists already, a negative or out-of-range channel, or a full list of
    // 256 changes nothing.
    void AddChannelDesignation(int inputChannel, int outputChannel);
    // The used slots before the first unused one (0 for a channel out of range).
    int GetNumOutputChannelDesignations(int inputChannel) const;
    int GetChannelDesignation(int inputChannel, int slot) const;
    // 0 dB for an index out of range.
    LdB<signed char> GetChannelDesignationVolume(int inputChannel, int outputChannel) const;
    void SetChannelDesignationVolume(int inputChannel, int outputChannel, const LdB<signed char>& level);
    // Marks every slot unused.
    void SetDefaultChanMap();

private:
    static bool InRange(int channel) { return channel >= 0 && channel < kMaxChannels; }

    // [input channel][output channel]
    std::unique_ptr<LdB<signed char>[]> m_levels;
    // [input channel][slot]: the output channel, or kUnused; used slots first.
    std::unique_ptr<int32_t[]> m_designations;
    int m_id;
    LSoundSource m_source;
};

class LAudioMixer {
public:
    // false: the mix lasts as long as its longest input; true: it ends with
    // its shortest one.
    explicit LAudioMixer(bool endsWithShortest);
    ~LAudioMixer();
    LAudioMixer(const LAudioMixer&) = delete;
    LAudioMixer& operator=(const LAudioMixer&) = delete;

    // Every input with this id takes the source; without one, a new input
    // (all levels 0 dB, no routings) goes to the head of the list.
    void AddSource(const LSoundSource& source, int id);
    void AddChannelDesignation(int id, int inputChannel, int outputChannel);
    void SetChannelDesignationVolume(int id, int inputChannel, int outputChannel, const LdB<signed char>& level);
    // The format of the next mixing source opened.
    void SetOutputChannels(unsigned char channels) { m_outputChannels = channels; }
    void SetSampleRate(int rate) { m_sampleRate = rate; }
    void Clear();

    LSoundSource OpenSource();

    LList<LAudioMixerSource>& GetInputs() { return m_inputs; }

private:
    LAudioMixerSource* Find(int id);

    LList<LAudioMixerSource> m_inputs;
    LLockObject m_lock;
    bool m_endsWithShortest;
    unsigned char m_outputChannels = 2;
    int m_sampleRate = 44100;
};

class LAudioMixerSourceBase : public LSoundSourceBase {
public:
    // Inputs at another rate are converted to the mix rate in the mixer's
    // list, keeping their channel counts.
    LAudioMixerSourceBase(const bool& endsWithShortest, LList<LAudioMixerSource>& inputs, int sampleRate,
                          unsigned char outputChannels);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    bool ControlMessage(int id, long* value) override;
    bool IsStreaming() const override;
    void WaitForStreamingData(int milliseconds) override;

    // Adds one input's routed samples into output.
    virtual void ReadSourceData(LListIterator<LAudioMixerSource>& input, float* output, long long frames,
                                unsigned char outputChannels);

private:
    long long GetEndLongest() const;
    long long GetEndShortest() const;

    const bool& m_endsWithShortest;
    LList<LAudioMixerSource>& m_inputs;
    // Room for 8192 frames of this many channels.
    long long m_workChannels;
    std::unique_ptr<float[]> m_work;
};
