#pragma once
// Creative Voice files (".voc"): a 26-byte header and typed blocks of sound,
// silence, repeats and format. OpenSource parses the block list into a table
// of at most 50 blocks, which LVocSource decodes on demand: unsigned 8-bit
// and signed 16-bit PCM, A-law, µ-law and four kinds of ADPCM.

#include <cstdint>
#include <memory>
#include <vector>

#include "library/sound/sound_source.h"
#include "library/system/files/file_ref.h"

// One entry of the block table.
struct VocSourceBlockDataNode {
    uint32_t filePosition = 0;  // of the block's sound data
    int32_t bytes = 0;          // sound length in bytes
    int64_t samples = 0;        // for silence: frames
    int32_t repeatCount = 0;    // the repeat count in force when the block was added
    bool silence = false;
};

// One block as read from the file, before it is taken into the table.
struct VocDataBlock {
    unsigned char type = 0;
    uint32_t filePosition = 0;  // of the sound data
    int32_t bytes = 0;          // sound bytes (types 1, 2, 9); frames for type 3
    unsigned char timeConstant = 0;
    uint16_t longTimeConstant = 0;  // type 8
    uint32_t sampleRate = 0;        // type 9
    unsigned char bits = 0;         // type 9
    unsigned char channels = 0;     // type 9; for type 8 the mode byte
    uint16_t compression = 0;
};

enum LVocCompression : uint16_t {
    kLVocPCM8 = 0,
    kLVocADPCM4 = 1,
    kLVocADPCM26 = 2,
    kLVocADPCM2 = 3,
    kLVocPCM16 = 4,
    kLVocALaw = 6,
    kLVocULaw = 7,
    kLVocADPCM4Step = 0x2000,
    kLVocNotSet = 255,
};

class LVocFile {
public:
    static constexpr int kMaxBlocks = 50;
    // 32767/32768, the full scale of the PCM kinds.
    static const float iPeak;

    // Never fails to return a source: error 4 unreadable, 3 no Creative Voice
    // header or no sound, 5 the other kind of ".voc" file (for the external
    // decoder), 8 too many blocks.
    static LSoundSource OpenSource(const char* path);

    // Samples in a block of that many bytes (never below 0).
    static long long GetBlockLengthSamples(int bytes, unsigned short compression);

    // Takes one parsed block into the parse state.
    void AddSoundDataBlock(VocDataBlock block, LSharedReadFile& file);

private:
    LSoundSource Open(const char* path);
    // The source of what was parsed, or an error source when there is nothing to play.
    LSoundSource Finish(LSharedReadFile& file);

    int m_repeatCount = 0;
    unsigned short m_compression = kLVocNotSet;
    int m_sampleRate = 0;
    unsigned char m_channels = 1;
    int m_format = 8;
    float m_peak = iPeak;
    std::vector<VocSourceBlockDataNode> m_blocks;
};

class LVocSource : public LSoundSourceBase {
public:
    LVocSource(LReadFile& file, int sampleRate, unsigned char channels, float peak, unsigned short compression,
               int format, const std::vector<VocSourceBlockDataNode>& blocks);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long frame) override;

private:
    long long BlockFrames(const VocSourceBlockDataNode& block) const;
    uint64_t GetFilePosition() const;
    // Decodes c frames of the current block from the file's position.
    void Decode(float* out, long long c);
    void DecodeADPCM(float* out, long long c);
    void DecodeADPCMStep(float* out, long long c);
    // Reads up to count bytes into the work buffer; the rest is zeros.
    const unsigned char* ReadBytes(size_t count, size_t* got = nullptr);
    template <class T>
    void DecodePCM(float* out, long long samples);

    LSharedReadFile m_file;
    long long m_end = 0;
    long long m_position = 0;
    unsigned short m_compression;
    int m_format;
    std::vector<VocSourceBlockDataNode> m_blocks;
    size_t m_block = 0;
    long long m_offset = 0;
    int m_repeats = 0;
    std::vector<int> m_predictor;
    std::vector<int> m_step;
    bool m_adpcmStarted = false;
    std::vector<unsigned char> m_bytes;
    std::vector<int32_t> m_values;
};
