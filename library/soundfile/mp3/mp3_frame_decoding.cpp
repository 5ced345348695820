// Decoding one layer III frame up to the stereo stage: side information,
// the bit reservoir, scale factors, Huffman decoding, requantization and
// joint stereo; then alias reduction, IMDCT and synthesis into samples.

#include <bit>
#include <cstring>

#include "library/soundfile/mp3/mp3_huffman.h"
#include "library/soundfile/mp3/mp3_lookup_tables.h"
#include "library/soundfile/mp3/mp3_shared_data.h"
#include "library/soundfile/mp3/mp3_source.h"

namespace {

// Lines in one granule of one channel; this is also the length of each spectrum row and each
// m_reorder row.
constexpr int kLines = 576;
// Marker in JointStereoProcessing's positions for a line that keeps its own right-channel value;
// memset needs it to fit in a byte.
constexpr int kNotIntensity = 7;
// 1/sqrt(2), which scales both the sum and the difference in the middle-side step.
constexpr float kMidSide = 0.7071067811865476f;

// Reads the main data most significant bit first through a 64-bit cache;
// bits past the bytes held read as 0.
class MainDataBits {
public:
    // Starts at byte bitPosition / 8 and drops bitPosition % 8 bits after the first refill: bit 13
    // starts at byte 1 and skips 5 bits.
    MainDataBits(const unsigned char* bytes, int byteCount, int bitPosition)
        : m_bytes(bytes), m_end(byteCount), m_index(bitPosition >> 3) {
        Refill();
        Skip(bitPosition & 7);
    }

    // Keeps at least 57 bits ready: a pair with both escapes needs 47.
    void Refill() {
        // m_count is the number of valid bits at the top of the cache; above 56, another whole
        // byte may not fit.
        if (m_count > 56) return;
        if (m_index + 8 <= m_end) {
            // Eight bytes at once; only the whole bytes that fit are taken.
            uint64_t word = 0;
            for (int i = 0; i < 8; ++i) word = (word << 8) | m_bytes[m_index + i];
            m_cache |= word >> m_count;
            // For any m_count up to 56, m_count + 8 × ((63 − m_count) >> 3) equals m_count | 56:
            // with 10 bits held, 6 bytes are taken and the count ends at 58. The word's uncounted
            // low bits are the stream's next bits, already in their own positions, so a later
            // refill ORs the same bits over them.
            m_index += (63 - m_count) >> 3;
            m_count |= 56;
            return;
        }
        // Near the end, bytes come in one at a time, and positions past m_end give zeros.
        while (m_count <= 56) {
            const uint64_t byte = m_index < m_end ? m_bytes[m_index] : 0;
            m_cache |= byte << (56 - m_count);
            ++m_index;
            m_count += 8;
        }
    }
    // Takes the top n bits; n must be 1 to 32 and no more than m_count.
    uint32_t Peek(int n) const { return uint32_t(m_cache >> (64 - n)); }
    void Skip(int n) {
        m_cache <<= n;
        m_count -= n;
    }
    uint32_t Get(int n) {
        // Peek(0) would shift a 64-bit value by 64, which C++ leaves undefined.
        if (n == 0) return 0;
        const uint32_t value = Peek(n);
        Skip(n);
        return value;
    }
    // Bits consumed since the start of the bytes: the bytes taken into the cache, less the bits
    // still held there.
    int Position() const { return m_index * 8 - m_count; }

private:
    const unsigned char* m_bytes;
    int m_end;
    int m_index;
    uint64_t m_cache = 0;
    int m_count = 0;
};

// One value of a lookup table (pairs x × 16 + y, or v w x y).
inline int DecodeValue(MainDataBits& bits, const LMP3HuffmanTable& table) {
    const int16_t* entries = table.entries;
    int levelBits = table.rootBits;
    // The next rootBits bits index the first level; the caller must Refill first so that the whole
    // code is cached.
    int entry = entries[bits.Peek(levelBits)];
    while (entry < 0) {
        // The bits that chose a further level are consumed before that level's own bits index it.
        bits.Skip(levelBits);
        levelBits = (-entry) & 15;
        entry = entries[((-entry) >> 4) + int(bits.Peek(levelBits))];
    }
    // Only the bits the final code uses within its level are consumed; the rest stay for the next
    // value.
    bits.Skip(entry >> 8);
    return entry & 0xFF;
}

// |x|^(4/3) with its sign; the sign bit follows a value other than 0. Taken
// without a branch on the value, which is as often 0 as not.
inline float BigValue(MainDataBits& bits, int x, int linbits, const float* power) {
    // 15 is the escape: linbits more bits are added to it. With linbits 2 and bits 10, x becomes
    // 17, so power must hold entries up to 15 + 2^linbits − 1.
    if (x == 15) x += int(bits.Get(linbits));
    const uint32_t nonZero = x != 0 ? 1u : 0u;
    // A sign bit is read only for a nonzero x; for 0 no bit is read and the result is +0.
    const uint32_t sign = bits.Peek(1) & nonZero;
    bits.Skip(int(nonZero));
    // The sign goes into bit 31 of power[x]'s float bits, which negates a nonnegative value.
    return std::bit_cast<float>(std::bit_cast<uint32_t>(power[x]) | (sign << 31));
}

// Pairs of big values for lines [line, end); long granules keep the
// bitstream's order, short ones go through the reorder table.
template <bool Reordered>
int DecodePairs(MainDataBits& bits, const LMP3HuffmanTable& table, int linbits, const float* power,
                const uint16_t* reorder, float* spectrum, int line, int end) {
    // Writes two lines per code and returns the line reached; the next region continues from it.
    for (; line < end; line += 2) {
        bits.Refill();
        const int pair = DecodeValue(bits, table);
        const float x = BigValue(bits, pair >> 4, linbits, power);
        const float y = BigValue(bits, pair & 15, linbits, power);
        if constexpr (Reordered) {
            // reorder maps a bitstream line to its place among the interleaved windows.
            spectrum[reorder[line]] = x;
            spectrum[reorder[line + 1]] = y;
        } else {
            spectrum[line] = x;
            spectrum[line + 1] = y;
        }
    }
    return line;
}

// The short band (0..12) that holds a bitstream line of a short granule.
int ShortBandOf(const uint16_t* starts, int line) {
    // Linear scan; any line at or past starts[12] gives band 12.
    int band = 0;
    while (band < 12 && starts[band + 1] <= line) ++band;
    return band;
}

// The long band (0..21) that holds a line, found by the same scan.
int LongBandOf(const uint16_t* starts, int line) {
    int band = 0;
    while (band < 21 && starts[band + 1] <= line) ++band;
    return band;
}

}  // namespace

int LMP3Source::GetRateIndex() const {
    // Row of the sfb_start tables, three sample rates per version: MPEG-2 at rate index 2 is row
    // 5. It comes from the reference header, not from the current frame.
    return m_referenceHeader.version * 3 + m_referenceHeader.sampleRateIndex;
}

int LMP3Source::GetReorderRow(const LMP3SideInfo& info) const {
    // Row of m_reorder and kind for sfb_nr_table: 0 for long, 1 for pure short, 2 for mixed. The
    // mixed flag counts only with block type 2.
    if (info.blockType != 2) return 0;
    return info.mixedBlockFlag != 0 ? 2 : 1;
}

void LMP3Source::BuildReorderTables() {
    // The tables follow the reference header's rate at the time they are built.
    const uint16_t* starts = sfb_start_short[GetRateIndex()];
    for (int line = 0; line < kLines; ++line) m_reorder[0][line] = uint16_t(line);
    // The bitstream holds a short band window by window; the decoder wants
    // its lines interleaved (band start + window + 3k).
    for (int band = 0; band < 13; ++band) {
        const int start = starts[band];
        // Lines per window in this band.
        const int width = (starts[band + 1] - start) / 3;
        for (int window = 0; window < 3; ++window) {
            for (int k = 0; k < width; ++k) {
                m_reorder[1][start + window * width + k] = uint16_t(start + window + 3 * k);
            }
        }
    }
    for (int line = 0; line < kLines; ++line) {
        // Mixed blocks keep bitstream order below short band 3, the long part, and use short order
        // above it.
        m_reorder[2][line] = line < starts[3] ? uint16_t(line) : m_reorder[1][line];
    }
}

bool LMP3Source::DecodeFrame(int* target) {
    if (!ReadFrameAndDecode(m_shared)) return false;
    const int granules = m_shared->header.IsMPEGVersion1() ? 2 : 1;
    const int channels = m_stereo ? 2 : 1;
    // Indexed by time slot, channel and subband: IMDCTSynthesize fills one granule's 18 slots for
    // each channel before synthesis runs.
    alignas(16) float slots[18][2][32];
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            const LMP3SideInfo& info = m_shared->sideInfo[channel][granule];
            float* spectrum = m_shared->spectrum[granule][channel];
            // AliasReduction must come first, because it can raise spectrumLines, which
            // IMDCTSynthesize reads to decide which subbands to transform.
            AliasReduction(info, spectrum, m_shared);
            IMDCTSynthesize(info, spectrum, slots);
        }
        for (int slot = 0; slot < 18; ++slot) {
            // Each slot advances target by 32 × channels values, so a frame writes 576 × granules
            // × channels values.
            m_synth.Synthesize(&slots[slot][0][0], target, m_stereo);
            target += 32 * channels;
        }
    }
    return true;
}

bool LMP3Source::ReadFrameAndDecode(LMP3SharedData* shared) {
    // Counts every header read, including those of frames passed over.
    shared->framesConsumed = 0;
    for (;;) {
        if (!DecodeHeader(shared)) return false;
        ++shared->framesConsumed;
        // DecodeSideInformation returns the main data load's result, so a frame whose main data
        // can't be loaded is passed over.
        if (DecodeSideInformation(shared)) break;
        // Passed over: the next frame follows this one.
        m_file.Seek(shared->frameEnd);
    }
    const uint64_t offset = m_file.Tell();
    // After its main data is loaded, the file must be at or past frameEnd. Past it, frameEnd moves
    // forward; short of it, the call returns false.
    if (offset > shared->frameEnd) shared->frameEnd = offset;
    if (offset < shared->frameEnd) return false;

    const LMP3Header& header = shared->header;
    const int granules = header.IsMPEGVersion1() ? 2 : 1;
    const int channels = header.IsStereo() ? 2 : 1;
    // Declared outside the granule loop so that granule 1 keeps granule 0's values for the groups
    // its scfsi selects.
    int scaleFactors[2][kScaleFactorCount] = {};
    int bitCount = 0;
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            const LMP3SideInfo& info = shared->sideInfo[channel][granule];
            // Each granule and channel starts at the sum of the earlier part23Length values,
            // whatever the earlier decoding consumed. With lengths 700 and 650, the second starts
            // at bit 700 and ends at 1350.
            shared->mainData.SetBitPosition(short(bitCount));
            bitCount += info.part23Length;
            // Reading the scale factors advances mainData's bit position; DecodeHuffmanData starts
            // from where they end.
            DecodeScaleFactors(info, scaleFactors[channel], shared);
            DecodeHuffmanData(info, shared->spectrum[granule][channel], short(bitCount), shared);
            RequantizeSpectrum(info, shared->spectrum[granule][channel], scaleFactors[channel], shared);
        }
        // Runs once both channels of the granule are requantized. It takes the right channel's
        // side information and scale factors, which carry the intensity positions.
        if (header.mode == 1 && channels == 2) {
            JointStereoProcessing(shared->sideInfo[1][granule], shared->spectrum[granule], scaleFactors[1], shared);
        }
    }
    return true;
}

bool LMP3Source::DecodeSideInformation(LMP3SharedData* shared) {
    const LMP3Header& header = shared->header;
    const bool mpeg1 = header.IsMPEGVersion1();
    const int channels = header.IsStereo() ? 2 : 1;
    LMP3SIBitStream bits(m_file, (unsigned short)header.GetSideInfoLength());
    // Bytes back from this frame at which its main data starts: 9 bits in MPEG-1, 8 otherwise.
    const int mainDataBegin = int(bits.GetBits(mpeg1 ? 9 : 8));
    if (mpeg1) {
        // Passes over the private bits, whose width depends on version and channel count.
        bits.SkipBits(channels == 1 ? 5 : 3);
    } else {
        bits.SkipBits(channels == 1 ? 1 : 2);
    }
    int selection[2][4] = {};
    if (mpeg1) {
        for (int channel = 0; channel < channels; ++channel) {
            // One selection bit per scale factor group and channel, sent only in MPEG-1.
            for (int group = 0; group < 4; ++group) selection[channel][group] = int(bits.GetBits1());
        }
    }
    const int granules = mpeg1 ? 2 : 1;
    for (int granule = 0; granule < granules; ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            LMP3SideInfo& info = shared->sideInfo[channel][granule];
            info.granule = granule;
            info.channel = channel;
            // Granule 0 always reads every group; only granule 1 takes the selection bits.
            for (int group = 0; group < 4; ++group) info.scfsi[group] = granule == 1 ? selection[channel][group] : 0;
            DecodeSingleSideInformation(bits, shared, info);
        }
    }
    // Returns false when the main data can't be assembled; ReadFrameAndDecode then passes the
    // frame over.
    return shared->mainData.Load(m_file, short(mainDataBegin), short(header.GetMainDataLength()),
                                 shared->previousMainData->mainData);
}

bool LMP3Source::DecodeSingleSideInformation(LMP3SIBitStream& bits, const LMP3SharedData* shared,
                                             LMP3SideInfo& info) {
    const LMP3Header& header = shared->header;
    const bool mpeg1 = header.IsMPEGVersion1();
    info.part23Length = int(bits.GetBits(12));
    info.bigValues = int(bits.GetBitsShort(9));
    info.globalGain = int(bits.GetBits(8));
    // 2 marks a channel without an intensity scale. Only the intensity-coded right channel of a
    // stream that is not MPEG-1 gets 0 or 1.
    info.intensityScale = 2;
    if (mpeg1) {
        info.scalefacCompress = int(bits.GetBits(4));
    } else if (header.mode == 1 && (header.modeExtension & 1) != 0 && info.channel == 1) {
        // Reads the same nine bits as the last branch, split into compress (upper eight) and
        // intensity scale (last bit).
        info.scalefacCompress = int(bits.GetBits(8));
        info.intensityScale = int(bits.GetBits1());
    } else {
        info.scalefacCompress = int(bits.GetBitsShort(9));
    }
    if (bits.GetBits1() != 0) {
        info.blockType = int(bits.GetBits(2));
        info.mixedBlockFlag = int(bits.GetBits1());
        info.tableSelect[0] = int(bits.GetBits(5));
        info.tableSelect[1] = int(bits.GetBits(5));
        info.tableSelect[2] = 0;
        // Stored ×4 and used unchanged as a scaleFactorMultiplier index in RequantizeSpectrum.
        for (int window = 0; window < 3; ++window) info.subblockGain[window] = int(bits.GetBits(3)) * 4;
        // Region counts are not sent with window switching. For short blocks they go unused, since
        // DecodeHuffmanData ends region 0 at short band 3.
        info.region0Count = 7;
        info.region1Count = 13;
        if (info.blockType == 2) {
            // Pure short blocks clear the selection, so granule 1 reads all of its scale factors.
            for (int group = 0; group < 4; ++group) info.scfsi[group] = 0;
        }
    } else {
        info.blockType = 0;
        info.mixedBlockFlag = 0;
        for (int region = 0; region < 3; ++region) info.tableSelect[region] = int(bits.GetBits(5));
        for (int window = 0; window < 3; ++window) info.subblockGain[window] = 0;
        info.region0Count = int(bits.GetBits(4));
        info.region1Count = int(bits.GetBits(3));
    }
    // Outside MPEG-1, preflag is not sent; it is 1 for compress from 500 up, the range that
    // DecodeScaleFactors reads with row 2.
    info.preflag = mpeg1 ? int(bits.GetBits1()) : (info.scalefacCompress >= 500 ? 1 : 0);
    info.scalefacScale = int(bits.GetBits1());
    info.count1TableSelect = int(bits.GetBits1());
    return true;
}

void LMP3Source::DecodeScaleFactors(const LMP3SideInfo& info, int* scaleFactors, LMP3SharedData* shared) {
    LMP3MainData& data = shared->mainData;
    const int kind = GetReorderRow(info);  // 0 long, 1 short, 2 mixed
    int slen[4] = {0, 0, 0, 0};
    const uint8_t* groups = nullptr;
    if (shared->header.IsMPEGVersion1()) {
        // MPEG-1: groups 0 and 1 use slen1, groups 2 and 3 use slen2, and the counts come from row
        // 6.
        slen[0] = slen[1] = slen1_table[info.scalefacCompress & 15];
        slen[2] = slen[3] = slen2_table[info.scalefacCompress & 15];
        groups = sfb_nr_table[6] + 4 * kind;
    } else {
        int row = 0;
        int compress = info.scalefacCompress;
        if (info.intensityScale != 2) {
            // An intensity-coded right channel has ranges of its own.
            if (compress < 180) {
                row = 3;
                // Compress 100 gives slen 2, 4 and 4: 100 / 36, then 28 / 6 and 28 % 6.
                slen[0] = compress / 36;
                slen[1] = (compress % 36) / 6;
                slen[2] = (compress % 36) % 6;
            } else if (compress < 244) {
                row = 4;
                compress -= 180;
                // Compress 200 becomes 20, giving slen 1, 1 and 0.
                slen[0] = (compress % 64) >> 4;
                slen[1] = (compress % 16) >> 2;
                slen[2] = compress % 4;
            } else {
                row = 5;
                compress -= 244;
                slen[0] = compress / 3;
                slen[1] = compress % 3;
            }
        } else if (compress < 400) {
            row = 0;
            // Compress 123: 123 >> 4 = 7 gives slen 1 and 2, 11 >> 2 gives 2, and 123 % 4 gives 3.
            slen[0] = (compress >> 4) / 5;
            slen[1] = (compress >> 4) % 5;
            slen[2] = (compress % 16) >> 2;
            slen[3] = compress % 4;
        } else if (compress < 500) {
            row = 1;
            compress -= 400;
            slen[0] = (compress >> 2) / 5;
            slen[1] = (compress >> 2) % 5;
            slen[2] = compress % 4;
        } else {
            row = 2;
            compress -= 500;
            slen[0] = compress / 3;
            slen[1] = compress % 3;
        }
        // Each row holds four group counts per kind.
        groups = sfb_nr_table[row] + 4 * kind;
    }
    int index = 0;
    for (int group = 0; group < 4; ++group) {
        const int count = groups[group];
        if (info.scfsi[group] != 0) {
            // Selected: the first granule's values stay.
            index += count;
            continue;
        }
        // index runs through all groups in order, so a selected group still keeps its place.
        for (int i = 0; i < count; ++i) scaleFactors[index++] = int(data.GetBits((signed char)slen[group]));
    }
    // The last band's scale factor is never transmitted.
    for (int i = 0; i < 3 && index < kScaleFactorCount; ++i) scaleFactors[index++] = 0;
}

void LMP3Source::DecodeHuffmanData(const LMP3SideInfo& info, float* spectrum, short endBit,
                                   LMP3SharedData* shared) {
    const LMP3MainData& data = shared->mainData;
    const float* power = GetMp3LookUpTable().powerTable;
    const int rate = GetRateIndex();
    const uint16_t* reorder = m_reorder[GetReorderRow(info)];
    // Starts where DecodeScaleFactors left the main data.
    MainDataBits bits(data.GetBytes(), data.GetByteCount(), data.GetBitPosition());

    int regionEnd[3];
    if (info.blockType == 2) {
        // Short blocks: region 0 ends at short band 3, region 1 takes the rest, and region 2 stays
        // empty.
        regionEnd[0] = sfb_start_short[rate][3];
        regionEnd[1] = kLines;
    } else {
        // Region 0 covers region0Count + 1 long bands and region 1 the next region1Count + 1. With
        // counts 7 and 13, the regions end at long band starts 8 and 22.
        regionEnd[0] = sfb_start_long[rate][info.region0Count + 1];
        regionEnd[1] = sfb_start_long[rate][info.region0Count + info.region1Count + 2];
    }
    regionEnd[2] = kLines;
    // bigValues has 9 bits, so 2 × bigValues can reach 1022; it is capped at 576.
    const int bigLines = 2 * info.bigValues < kLines ? 2 * info.bigValues : kLines;

    int line = 0;
    for (int region = 0; region < 3; ++region) {
        // Each region is cut at bigLines; a region entirely past it is skipped.
        const int end = regionEnd[region] < bigLines ? regionEnd[region] : bigLines;
        if (line >= end) continue;
        const LMP3HuffmanTable& table = HuffmanCodeTableIndex[info.tableSelect[region]];
        if (table.entries == nullptr) {
            // A table without codes reads no bits and yields zeros.
            for (; line < end; ++line) spectrum[reorder[line]] = 0.0f;
            continue;
        }
        const int linbits = linbits_table[info.tableSelect[region]];
        if (info.blockType != 2) {
            line = DecodePairs<false>(bits, table, linbits, power, nullptr, spectrum, line, end);
        } else {
            line = DecodePairs<true>(bits, table, linbits, power, reorder, spectrum, line, end);
        }
    }

    const LMP3HuffmanTable& quadruples = info.count1TableSelect != 0 ? HuffmanCodeTableB : HuffmanCodeTableA;
    bool quadrupleWritten = false;
    // Quadruples continue until the granule's bits run out; line < 573 keeps line + 3 within 575.
    while (bits.Position() < endBit && line < 573) {
        bits.Refill();
        const int value = DecodeValue(bits, quadruples);
        for (int i = 0; i < 4; ++i) {
            float one = 0.0f;
            // Bits 8, 4, 2 and 1 mark v, w, x and y as nonzero. Each nonzero value takes a sign
            // bit, where 1 means negative.
            if ((value & (8 >> i)) != 0) one = bits.Get(1) != 0 ? -1.0f : 1.0f;
            spectrum[reorder[line + i]] = one;
        }
        line += 4;
        quadrupleWritten = true;
    }
    // A quadruple that ran past the granule's bits was never coded.
    if (quadrupleWritten && bits.Position() > endBit && line > 4) line -= 4;
    const int written = line;
    // The zero fill starts at line, so it also clears the values of a quadruple dropped just
    // above.
    for (; line < kLines; ++line) spectrum[reorder[line]] = 0.0f;

    int bound = written;
    // Lines of a short band are interleaved by window, so the extent reaches the end of the band
    // that holds the last coded line. If a band spans 36 to 52, 40 coded lines give a bound of 52.
    // The long part of a mixed block keeps the plain count.
    if (info.blockType == 2 && written > 0) {
        const uint16_t* starts = sfb_start_short[rate];
        const bool longPart = info.mixedBlockFlag != 0 && written <= starts[3];
        if (!longPart) bound = starts[ShortBandOf(starts, written - 1) + 1];
    }
    // Requantization, stereo, alias reduction and IMDCT stop at this bound, since every line past
    // it is zero.
    shared->spectrumLines[info.granule][info.channel] = bound;
}

void LMP3Source::RequantizeSpectrum(const LMP3SideInfo& info, float* spectrum, const int* scaleFactors,
                                    const LMP3SharedData* shared) {
    const LMP3LookupTables& tables = GetMp3LookUpTable();
    const float* multiplier = tables.scaleFactorMultiplier;
    // & 255 keeps the index within 256 entries.
    const float gain = tables.globalGain[info.globalGain & 255];
    const int rate = GetRateIndex();
    const int lines = shared->spectrumLines[info.granule][info.channel];
    // scalefacScale 1 doubles every multiplier index.
    const int shift = info.scalefacScale;

    int longBands = 22;
    int firstShort = 13;
    if (info.blockType == 2) {
        // Long blocks use all 22 long bands. Mixed blocks use 8 long bands (MPEG-1) or 6, then
        // short bands from 3. Pure short blocks use short bands only.
        longBands = info.mixedBlockFlag != 0 ? (shared->header.IsMPEGVersion1() ? 8 : 6) : 0;
        firstShort = info.mixedBlockFlag != 0 ? 3 : 0;
    }
    const uint16_t* longStarts = sfb_start_long[rate];
    for (int band = 0; band < longBands; ++band) {
        const int start = longStarts[band];
        // Lines past the bound are zero, so scaling stops there.
        if (start >= lines) break;
        const int end = longStarts[band + 1];
        const int boost = info.preflag != 0 ? pretab[band] : 0;
        // preflag adds pretab to each long band's scale factor before the shift.
        const float factor = gain * multiplier[(scaleFactors[band] + boost) << shift];
        for (int i = start; i < end; ++i) spectrum[i] *= factor;
    }
    // Long blocks end here, since firstShort stays 13.
    if (firstShort > 12) return;
    const uint16_t* shortStarts = sfb_start_short[rate];
    for (int window = 0; window < 3; ++window) {
        const float windowGain = gain * multiplier[info.subblockGain[window]];
        for (int band = firstShort; band < 13; ++band) {
            const int start = shortStarts[band];
            if (start >= lines) break;
            // Short scale factors follow the long ones, three per band in window order. A mixed
            // MPEG-1 block, band 5, window 2 reads index 8 + 2 × 3 + 2 = 16.
            const int index = longBands + (band - firstShort) * 3 + window;
            const float factor = windowGain * multiplier[scaleFactors[index] << shift];
            // A window's lines within a band run from start + window in steps of 3, the order that
            // BuildReorderTables produces.
            for (int i = start + window; i < shortStarts[band + 1]; i += 3) spectrum[i] *= factor;
        }
    }
}

void LMP3Source::JointStereoProcessing(const LMP3SideInfo& right, float (*spectrum)[576],
                                       const int* rightScaleFactors, const LMP3SharedData* shared) {
    const int extension = shared->header.modeExtension;
    // Extension bit 1 selects middle-side and bit 0 intensity; 0 leaves both channels unchanged.
    if (extension == 0) return;
    float* left = spectrum[0];
    float* other = spectrum[1];
    int* bounds = const_cast<LMP3SharedData*>(shared)->spectrumLines[right.granule];
    // Both channels take the larger bound, since mixing can make either one nonzero up to it.
    const int lines = bounds[0] > bounds[1] ? bounds[0] : bounds[1];
    bounds[0] = bounds[1] = lines;
    if (extension == 2) {
        // Middle-side alone: lines past the bound are zero in both channels and stay zero.
        for (int i = 0; i < lines; ++i) {
            const float mid = left[i];
            const float side = other[i];
            left[i] = (mid + side) * kMidSide;
            other[i] = (mid - side) * kMidSide;
        }
        return;
    }

    // Intensity positions per line; 7 marks a line that is not intensity coded.
    unsigned char positions[kLines];
    memset(positions, kNotIntensity, sizeof positions);
    const int rate = GetRateIndex();
    const uint16_t* longStarts = sfb_start_long[rate];
    const uint16_t* shortStarts = sfb_start_short[rate];
    // Intensity covers the long bands above the highest band with a nonzero right line, or all of
    // them from band 0 if there is none. The positions are the right channel's scale factors, with
    // band 21 taking band 20's.
    auto longPositions = [&](int bands) {
        const int end = longStarts[bands];
        int last = -1;
        for (int i = end - 1; i >= 0; --i) {
            if (other[i] != 0.0f) {
                last = i;
                break;
            }
        }
        const int startBand = last < 0 ? 0 : LongBandOf(longStarts, last) + 1;
        for (int band = startBand; band < bands; ++band) {
            const int position = rightScaleFactors[band == 21 ? 20 : band];
            for (int i = longStarts[band]; i < longStarts[band + 1]; ++i) positions[i] = (unsigned char)position;
        }
    };
    if (right.blockType != 2) {
        longPositions(22);
    } else {
        const bool mixed = right.mixedBlockFlag != 0;
        const int longBands = mixed ? (shared->header.IsMPEGVersion1() ? 8 : 6) : 0;
        const int firstShort = mixed ? 3 : 0;
        bool longIntensity = true;
        for (int window = 0; window < 3; ++window) {
            int lastBand = firstShort - 1;
            // For each window, searches down from band 12 for the highest band with a nonzero
            // right line in that window, and stops at the first found.
            for (int band = 12; band >= firstShort && lastBand < firstShort; --band) {
                for (int i = shortStarts[band] + window; i < shortStarts[band + 1]; i += 3) {
                    if (other[i] != 0.0f) {
                        lastBand = band;
                        break;
                    }
                }
            }
            const int startBand = lastBand + 1;
            // With no nonzero short lines, the start band stays at firstShort (3 for mixed
            // blocks); only then may the long part of a mixed block be intensity coded too.
            if (startBand > 3) longIntensity = false;
            for (int band = startBand; band < 13; ++band) {
                // Band 12 takes band 11's position.
                const int source = band == 12 ? 11 : band;
                const int position = rightScaleFactors[longBands + (source - firstShort) * 3 + window];
                for (int i = shortStarts[band] + window; i < shortStarts[band + 1]; i += 3) {
                    positions[i] = (unsigned char)position;
                }
            }
        }
        if (mixed && longIntensity) longPositions(longBands);
    }

    // Rows 0 and 1 follow the intensity scale; row 2 serves channels without one.
    const int row = right.intensityScale >= 0 && right.intensityScale <= 2 ? right.intensityScale : 2;
    const bool middleSide = extension == 3;
    for (int i = 0; i < kLines; ++i) {
        const int position = positions[i];
        // In row 2, positions of 7 and above are not intensity coded; in the other rows only 7 is
        // excluded.
        const bool intensity = position != kNotIntensity && (row != 2 || position < kNotIntensity);
        if (intensity) {
            const float value = left[i];
            left[i] = value * Kl[row][position & 31];
            other[i] = value * Kr[row][position & 31];
        } else if (middleSide && i < lines) {
            const float mid = left[i];
            const float side = other[i];
            left[i] = (mid + side) * kMidSide;
            other[i] = (mid - side) * kMidSide;
        }
    }
}

void LMP3Source::AliasReduction(const LMP3SideInfo& info, float* spectrum, const LMP3SharedData* shared) {
    // Pure short blocks are skipped. Mixed blocks are reduced only at the boundary between
    // subbands 0 and 1.
    if (info.blockType == 2 && info.mixedBlockFlag == 0) return;
    // A reference, because the bound may be raised below.
    int& lines = const_cast<LMP3SharedData*>(shared)->spectrumLines[info.granule][info.channel];
    if (lines <= 0) return;
    // Includes the boundary above the last occupied subband, since a butterfly carries values into
    // the subband above it. 40 lines give (40 + 17) / 18 = 3 boundaries, below subbands 1, 2 and
    // 3; 31 is the number of boundaries between 32 subbands.
    int boundaries = info.blockType == 2 ? 1 : (lines + 17) / 18;
    if (boundaries > 31) boundaries = 31;
    for (int subband = 1; subband <= boundaries; ++subband) {
        float* low = spectrum + 18 * subband - 1;
        float* high = spectrum + 18 * subband;
        // Eight butterflies mirrored around the boundary, each pairing the i-th line below it with
        // the i-th line above.
        for (int i = 0; i < 8; ++i) {
            const float a = low[-i];
            const float b = high[i];
            low[-i] = a * Cs[i] - b * Ca[i];
            high[i] = b * Cs[i] + a * Ca[i];
        }
    }
    // The last boundary changes lines up to 18 × boundaries + 7, so the bound rises to cover them:
    // 40 lines become 62, and IMDCTSynthesize then transforms 4 subbands instead of 3.
    const int reached = 18 * boundaries + 8;
    if (reached > lines) lines = reached < kLines ? reached : kLines;
}
