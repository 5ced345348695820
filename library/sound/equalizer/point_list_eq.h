#pragma once
// Equalizer (LSPPointListEq, type 9): a whole built-in equalizer curve
// (LPointList) played through the FFT equalizer. Its curve travels the same
// way through both stream kinds. The application's chain keeps its own curve
// and drops this effect after reading.

#include "library/sound/equalizer/point_list.h"
#include "library/sound/sound_process.h"

class LSPPointListEq : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 9;
    static constexpr uint16_t kPointCountID = 8192;
    static constexpr uint16_t kPixelsID = 8193;
    static constexpr uint16_t kPointsID = 8194;
    static constexpr uint16_t kLogScaleID = 8195;
    static constexpr uint16_t kBandCountID = 8196;
    static constexpr uint16_t kBandsID = 8197;
    static constexpr uint16_t kFirstReservedID = 8198;
    static constexpr uint16_t kSecondReservedID = 8199;
    static constexpr uint16_t kParametricID = 8200;
    static constexpr size_t kPixelsBytes = 64 * 4;
    static constexpr size_t kPointsBytes = 64 * 8;
    static constexpr size_t kBandsBytes = 20 * 12;

    // The default curve: 10 Hz and 20000 Hz at 0 dB.
    LSPPointListEq();
    // A fresh base (not muted, preset index 0) with a copy of the curve.
    LSPPointListEq(const LSPPointListEq& other);
    ~LSPPointListEq() override;

    LPointList& GetPointList() { return m_curve; }
    const LPointList& GetPointList() const { return m_curve; }

    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    // The curve's number of points, though no point is a parameter.
    int GetNumParameters() const override;
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    // Counts are held within 64 points and 20 bands; a blob other than its
    // exact size is skipped.
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    using LSoundProcess::LoadFromSDF;
    int GetEditorType() const override { return kLSoundEditorPointListEq; }
    void GetEditorSize(int& width, int& height) const override;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    LPointList m_curve;
};
