#pragma once
// Visual EQ (LSPEqPointLine, type 12): a line of points (frequency in Hz,
// gain in dB) joined straight, played through the FFT equalizer.

#include "library/sound/equalizer/point_line.h"
#include "library/sound/fft/fft_eq.h"
#include "library/sound/sound_process.h"

class LSPEqPointLine : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 12;
    static constexpr unsigned long kGrowthStep = 128;
    static constexpr uint16_t kFlagID = 4099;
    static constexpr uint16_t kBandPresetID = 4102;
    static constexpr uint16_t kBandPresetIndexID = 4103;
    static constexpr uint16_t kPointID = 8192;
    static constexpr uint16_t kXID = 4097;
    static constexpr uint16_t kYID = 4098;
    // Each pair of points sets a run of the FFT equalizer's 2049 gains, so no
    // line uses more than two points per gain: stored lines are read up to
    // this many points.
    static constexpr unsigned long kMaxPoints = 2 * LSPEq::kCurveSize;

    // The flat line: (10 Hz, 0 dB) and (20000 Hz, 0 dB).
    LSPEqPointLine();
    ~LSPEqPointLine() override;

    L2DPointLine<float>& GetLine() { return m_line; }
    const L2DPointLine<float>& GetLine() const { return m_line; }
    // Stored and read back; nothing else uses it.
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }

    // With no points the input itself.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    // A copy of the line; the flag false, band preset index -1, base defaults.
    LSoundProcess* GetNewCopy() const override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    // The line is cleared first; stored points go in x order, at most kMaxPoints.
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSoundProcess::LoadFromSDF;
    int GetEditorType() const override { return kLSoundEditorEqPointLine; }
    void SetPreset(int index) override { m_bandPresetIndex = index; }
    int GetIndexInPreset() const override { return m_bandPresetIndex; }

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    L2DPointLine<float> m_line;
    bool m_flag = false;
    int m_bandPresetIndex = -1;
};
