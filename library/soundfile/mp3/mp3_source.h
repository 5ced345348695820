#pragma once
// MPEG audio layer III (MP3) files as sound sources: MPEG-1, MPEG-2 and
// MPEG-2.5 at all nine sampling rates, mono or two channels.
//
// Opening finds the first frame behind any ID3v2 tags, takes the length
// from a Xing, Info or VBRI tag or from the frames themselves, and the
// encoder delay and padding from a LAME tag. The public timeline hides the
// decoder's delay of 529 samples and, when asked, the encoder's delay and
// padding, so a LAME-tagged file plays exactly the samples that were encoded.
//
// Damaged input never fails a read: a frame whose bit reservoir is missing
// is passed over, a header that cannot be found or a frame that cannot be
// read ends the file there (the length shrinks), and every read past the end
// gives silence. Errors of opening are the source's error code: 4 when the
// file cannot be opened, 3 when it holds no usable layer III frames.

#include <array>
#include <cstdint>

#include "library/foundation/aligned_array.h"
#include "library/foundation/array.h"
#include "library/sound/sound_source.h"
#include "library/soundfile/mp3/mp3_frame_cache.h"
#include "library/soundfile/mp3/mp3_header.h"
#include "library/soundfile/mp3/mp3_polyphase_synth.h"
#include "library/soundfile/mp3/mp3_read_file.h"
#include "library/soundfile/mp3/mp3_side_info.h"

class LSharedReadFile;
struct LMP3SharedData;
class LMP3SIBitStream;

class LMP3Source : public LSoundSourceBase {
public:
    static constexpr long long kDecoderDelay = 529;
    // Frames decoded ahead of a seek target to refill the reservoir, the
    // overlap and the synthesis window.
    static constexpr long long kPreRollFrames = 23;
    static constexpr int kScanFrames = 50;
    static constexpr int kHeaderTries = 11;
    static constexpr int kScaleFactorCount = 39;

    // Opens the path.
    LMP3Source(const char* path, bool scanAllFrames, bool skipEncoderDelay);
    // Takes over the descriptor of an open file (which is left closed); the
    // search for the first frame begins at the file's offset.
    LMP3Source(LSharedReadFile& file, bool scanAllFrames, bool skipEncoderDelay);
    ~LMP3Source() override;

    // At most 8192 frames a call are converted at once; more are read in pieces.
    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long position) override;

    // Samples × 2^19, interleaved when stereo.
    void Read(int* buffer, long long frames);

    long long GetFrameCount() const { return m_frameCount; }
    int GetDroppedLeadingFrames() const { return m_droppedLeadingFrames; }
    long long GetSamplesPerFrame() const { return m_samplesPerFrame; }
    long long GetEncoderDelay() const { return m_encoderDelay; }
    long long GetEndPadding() const { return m_endPadding; }
    bool IsVariableBitRate() const { return m_variableBitRate; }
    bool IsLengthFromTag() const { return m_lengthFromTag; }
    const LMP3ReadFile& GetFile() const { return m_file; }
    const LMP3Header& GetReferenceHeader() const { return m_referenceHeader; }
    const LMP3FrameCache& GetFrameCache() const { return m_frameCache; }

    // The standards' tables, by sampling rate (44.1, 48, 32, 22.05, 24, 16,
    // 11.025, 12 and 8 kHz): long band starts (22 bands, padded with 576) and
    // short band starts × 3 (so that they index the 576 lines).
    static const uint16_t sfb_start_long[9][25];
    static const uint16_t sfb_start_short[9][14];
    static const uint8_t slen1_table[16];
    static const uint8_t slen2_table[16];
    // Scale factors per partition: six rows of ISO/IEC 13818-3 (three
    // scalefac_compress ranges, three of an intensity-coded right channel),
    // then the four groups of MPEG-1; each {long, short, mixed} × 4.
    static const uint8_t sfb_nr_table[7][12];
    static const uint8_t linbits_table[32];
    static const uint8_t pretab[22];
    // Alias reduction butterflies.
    static const std::array<float, 8> Cs;
    static const std::array<float, 8> Ca;
    // Intensity stereo factors: rows 0 and 1 for MPEG-2 by intensity scale,
    // row 2 for MPEG-1 (positions 7 and above are not intensity coded there).
    static const std::array<std::array<float, 32>, 3> Kl;
    static const std::array<std::array<float, 32>, 3> Kr;

private:
    // --- Files and frames ---
    void Init(bool scanAllFrames);
    bool DecodeInitialHeader();
    void DecodeLameTag();
    // Whether a tag's frame count lies within what the file holds from its
    // current offset on.
    bool FrameCountFits(const LMP3Header& header, long long count);
    bool DecodeHeader(LMP3SharedData* shared);
    bool SkipFrame();
    bool BufferAudio(int* target);
    void ReadSilence(int*& buffer, long long& wanted, long long n);
    void FrameFound(long long frame, uint64_t start, uint64_t end);
    bool GetNearestPreviousFrame(long long frame, long long& found, uint64_t& offset);
    long long GetInternalPosition() const { return m_currentFrame * m_samplesPerFrame + m_offsetInFrame; }
    long long GetEndSampleInternal() const { return (m_frameCount - m_droppedLeadingFrames) * m_samplesPerFrame; }
    long long GetToEndInternal() const { return GetEndSampleInternal() - GetInternalPosition(); }
    void SeekTo(long long position, int depth);
    void CopyBuffered(int*& buffer, long long n);

    // --- Frame decoding ---
    bool DecodeFrame(int* target);
    bool ReadFrameAndDecode(LMP3SharedData* shared);
    bool DecodeSideInformation(LMP3SharedData* shared);
    static bool DecodeSingleSideInformation(LMP3SIBitStream& bits, const LMP3SharedData* shared, LMP3SideInfo& info);
    void DecodeScaleFactors(const LMP3SideInfo& info, int* scaleFactors, LMP3SharedData* shared);
    void DecodeHuffmanData(const LMP3SideInfo& info, float* spectrum, short endBit, LMP3SharedData* shared);
    void RequantizeSpectrum(const LMP3SideInfo& info, float* spectrum, const int* scaleFactors,
                            const LMP3SharedData* shared);
    void JointStereoProcessing(const LMP3SideInfo& right, float (*spectrum)[576], const int* rightScaleFactors,
                               const LMP3SharedData* shared);
    void AliasReduction(const LMP3SideInfo& info, float* spectrum, const LMP3SharedData* shared);
    void IMDCTSynthesize(const LMP3SideInfo& info, float* spectrum, float (*out)[2][32]);
    static void IMDCT(float* out, const float* in, float* overlap, int blockType);
    static void FDCT18(const float* in, float* out);
    static void FDCT6(const float* in, int stride, float* out);
    void BuildReorderTables();
    int GetRateIndex() const;
    int GetReorderRow(const LMP3SideInfo& info) const;

    LArray<int> m_conversionBuffer;
    long long m_frameCount = -1;
    int m_droppedLeadingFrames = 0;
    long long m_currentFrame = 0;
    long long m_samplesPerFrame = 1152;
    long long m_offsetInFrame = 0;
    long long m_samplesBuffered = 0;
    LAlignedArray<16, int> m_frameBuffer;  // 1152 × 2
    bool m_skipEncoderDelay = false;
    long long m_encoderDelay = 0;
    long long m_endPadding = 0;
    double m_bytesPerFrame = 0.0;
    bool m_stereo = false;
    bool m_variableBitRate = false;
    bool m_lengthFromTag = false;
    bool m_paddingSeen = false;
    LMP3ReadFile m_file;
    LMP3SharedData* m_shared = nullptr;
    LMP3PolyphaseSynth m_synth;
    uint64_t m_positionAfterSideInfo = 0;
    LMP3Header m_referenceHeader;
    long long m_nextReestimate = 0;
    LMP3FrameCache m_frameCache;
    alignas(16) float m_overlap[2][576];
    uint16_t m_reorder[3][576];
};
