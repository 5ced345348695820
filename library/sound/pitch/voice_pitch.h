#pragma once
// Voice Pitch Shifter (LSPVoicePitch, type 24): changes the pitch of a voice
// and keeps its duration, optionally keeping its formants. The stream is cut
// into overlapping analysis frames; with formant preservation each frame is
// whitened by a linear predictor of order 100. The signal (or the prediction
// residual) is resampled by a rational approximation of the pitch factor with
// a 63-tap Kaiser-windowed sinc, stretched back to its duration by
// synchronised overlap-add (SOLA) with a correlation search and, with
// formant preservation, filtered again through each frame's all-pole filter.
// Output is served from a ring.
//
// Sizes at 44100 Hz: analysis frame W = 1206, hop H = W / 3, overlap O = W / 6.
// At most two channels are processed: the source delivers min(channels, 2).

#include "library/foundation/array.h"
#include "library/foundation/ring_buffer.h"
#include "library/sound/pitch/lpc.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSRCVoicePitch : public LSoundProcessBase {
public:
    static constexpr int kRecords = 20;
    static constexpr int kOrder = 100;
    static constexpr int kTaps = 63;
    static constexpr int kMaxPhases = 512;
    static constexpr long long kFrame = 8192;
    static constexpr long long kLong = 16384;
    static constexpr double kMinPitch = 0.25;
    static constexpr double kMaxPitch = 4.0;

    // The pitch is kept within 0.25 .. 4 (NaN gives 0.25).
    LSRCVoicePitch(LSoundSource& input, double pitch, bool preserveFormants);
    ~LSRCVoicePitch() override;

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    void Seek(long long frame) override;

    static double Izero(double x);
    void Restart();
    // One block of processing: 2 W input frames in, their output into the ring.
    void FillBuffer();

    long long GetFrameSize() const { return m_w; }
    int GetL() const { return m_l; }
    int GetM() const { return m_m; }
    double GetPitch() const { return m_pitch; }
    uint64_t GetRingFrames() const { return m_ring.GetItemsReadAvailable() / m_c; }

private:
    struct Channel {
        LArray<float> predicted;  // kRecords x kFrame
        LArray<float> residual;   // kRecords x kFrame
        LArray<LArray<double>> coefficients;
        LArray<float> current;
        LArray<float> preEmphasised;
        LArray<float> stretched;
        LArray<float> tail;
        LArray<float> work;
        LArray<float> resampled;
        LArray<float> formant;
        LArray<float> formantMemory;
        int synthesisIndex = 0;
        int analysisIndex = 0;
        long long hopLength[kRecords] = {};
    };

    void Analyse(long long offset);
    long long Resample(long long hops);
    long long Stretch(long long count, long long& lastA);
    void RestoreFormants(Channel& channel, long long out);
    void ReadInput();
    void ReadBlock(float* buffer, long long frames);

    double m_pitch;
    unsigned char m_c;
    unsigned char m_inputChannels;
    LArray<float> m_inputBuffer;
    LArray<float> m_inputScratch;  // inputs of more than two channels
    Channel m_channels[2];
    LArray<float> m_table;  // kMaxPhases x kTaps
    LArray<float> m_interleave;
    LRingBufferThreadUnsafe<float> m_ring;
    LArray<double> m_correlation;
    LArray<double> m_energy;
    LArray<double> m_candidate;
    int m_l = 1;
    int m_m = 1;
    long long m_resampledFill;
    long long m_w;
    long long m_h;
    long long m_o;
    long long m_inputFrames;
    long long m_workWrite = kTaps;
    long long m_inputPending = 0;
    long long m_owed = 0;
    long long m_position = 0;
    bool m_preserveFormants;
    LLPC<float> m_lpc;
};

class LSPVoicePitch : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 24;
    static constexpr uint16_t kPitchID = 8192;
    static constexpr uint16_t kPreserveFormantsID = 8193;

    // The pitch is kept within 0.25 .. 4 here; the parameter list and the
    // stored form take it as it comes, and the source keeps it in range.
    LSPVoicePitch(double pitch, bool preserveFormants);
    ~LSPVoicePitch() override;

    double GetPitch() const { return m_pitch; }
    bool GetPreserveFormants() const { return m_preserveFormants; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 2; }
    // Index 0: a double in per cent (the pitch times 100); index 1: a bool.
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    // The same chunks through both stream kinds, so an undo snapshot keeps them.
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void ResetToDefault() override;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    double m_pitch;
    bool m_preserveFormants;
};
