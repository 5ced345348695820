#pragma once
// FLAC streams as sound sources: 1 to 8 channels, independent or stereo
// decorrelated, any block size; samples of 8, 16 and 24 bits are delivered,
// other depths play as silence. Positions are decoded sample counts; seeking
// decodes from the first frame. Damaged frames are dropped (the rest of the
// stream moves earlier) and a stream that ends early is padded with silence
// up to STREAMINFO's length. A STREAMINFO length of 0 means unknown (a
// stream written to a pipe): the length is then counted from the frames.

#include <cstdint>

#include "library/sound/sound_source.h"
#include "library/soundfile/flac/flac_frame.h"
#include "library/soundfile/flac/flac_metadata.h"
#include "library/system/files/file_ref.h"

class LFLACSource : public LSoundSourceBase {
public:
    // Takes over the file's descriptor; the file stands just after STREAMINFO.
    LFLACSource(LReadFile& file, LFLACMetaDataBlockHeader& header, LFLACMetaDataBlockStreamInfo& info);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return m_position; }
    long long GetEndSample() const override { return m_end; }
    void Seek(long long frame) override;

    const LFLACMetaDataBlockStreamInfo& GetStreamInfo() const { return m_info; }
    const LFLACSeekPoint* GetSeekPoints() const { return m_seekPoints.get(); }
    size_t GetSeekPointCount() const { return m_seekPointCount; }

private:
    void ReadMetaDataBlocks();
    void ReadSeekTable(uint32_t length);
    // The samples of every frame that decodes, from the first frame on.
    long long CountSamples();

    LReadFile m_file;
    LFLACMetaDataBlockHeader m_header;
    LFLACMetaDataBlockStreamInfo m_info;
    LFLACFrame m_frame;
    long long m_samplesUsed = 0;
    long long m_position = 0;
    long long m_end = 0;
    uint64_t m_firstFrameOffset = 0;
    std::unique_ptr<LFLACSeekPoint[]> m_seekPoints;
    size_t m_seekPointCount = 0;
};
