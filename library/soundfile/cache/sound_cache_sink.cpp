/*
 * Writes a cache item as samples arrive, keeping the aud and grf files open for the sink's whole
 * life. Write sends the raw floats to the aud file and folds each channel's highest and lowest
 * value into the current graph block. Each full block becomes one graph entry of two bytes per
 * channel. Finish runs once, from the fill or from the destructor. It flushes the partial block,
 * reports the frame count and writes the info file, so the item counts as complete only after
 * Finish.
 */
#include "library/soundfile/cache/sound_cache_sink.h"

#include <sys/stat.h>

#include <algorithm>

#include "library/foundation/output_stream_file.h"
#include "library/system/sdf/sdf_writer.h"

namespace {

// Cache files are the user's alone.
void MakePrivate(const LFileRef& file) {
    // Mode 0600 leaves read and write to the owning user only.
    if (file.IsOpen()) fchmod(file.GetFileHandle(), 0600);
}

}  // namespace

unsigned char LSoundCacheGraphByte(float x) {
    // Any nonzero value below 1/255 still maps to 1, so a quiet block never looks silent; 0.5 maps
    // to 127. Callers pass only values of 0 or more.
    if (x == 0.0f) return 0;
    if (x >= 1.0f) return 255;
    const int value = static_cast<int>(x * 255.0f);
    return value == 0 ? 1 : static_cast<unsigned char>(value);
}

LSoundCacheSink::LSoundCacheSink(int rate, unsigned char channels, const LSoundCacheItemHandle& item,
                                 long long& frames)
    : LSoundSinkBase(rate, channels),
      m_item(item),
      m_highest(new float[GetChannels()]()),
      m_lowest(new float[GetChannels()]()),
      m_framesOut(&frames) {
    const LSoundCacheItemNumber n = m_item.CacheItemNumberGet();
    // An item number out of range puts the sink in error before any file is opened.
    if (n > kLSoundCacheItemLast) {
        SetError();
        return;
    }
    char path[kLPathSize];
    m_aud.Open(m_item.GetAudFilePath(path));
    MakePrivate(m_aud);
    m_grf.Open(m_item.GetGrfFilePath(path));
    MakePrivate(m_grf);
    if (m_aud.IsClosed() || m_grf.IsClosed()) SetError();
}

// Finishing here writes the info file even when the fill never calls Finish itself.
LSoundCacheSink::~LSoundCacheSink() { Finish(); }

LSoundSink LSoundCacheSink::OpenSink(int rate, unsigned char channels, LSoundCacheItemHandle item, long long& frames) {
    return LSoundSink(new LSoundCacheSink(rate, channels, item, frames));
}

void LSoundCacheSink::Write(const float* samples, long long frames) {
    if (frames <= 0 || m_finished) return;
    const unsigned channels = GetChannels();
    m_position += frames;
    m_aud.Write(samples, size_t(frames) * channels * sizeof(float));
    while (frames > 0) {
        // With 200 frames already in the block and a write of 100, m is 56, which closes the
        // block; the other 44 frames start the next one.
        const long long m = std::min(kGraphBlockFrames - m_blockFrames, frames);
        for (long long f = 0; f < m; ++f) {
            for (unsigned c = 0; c < channels; ++c) {
                const float x = samples[f * channels + c];
                if (x > m_highest[c]) m_highest[c] = x;
                if (x < m_lowest[c]) m_lowest[c] = x;
            }
        }
        samples += m * channels;
        frames -= m;
        m_blockFrames += m;
        if (m_blockFrames >= kGraphBlockFrames) WriteGrfFrame();
    }
}

void LSoundCacheSink::WriteGrfFrame() {
    const unsigned channels = GetChannels();
    unsigned char entry[2 * 256];
    for (unsigned c = 0; c < channels; ++c) {
        entry[2 * c] = LSoundCacheGraphByte(m_highest[c]);
        // The lowest value is negated so both bytes measure distance from zero.
        entry[2 * c + 1] = LSoundCacheGraphByte(-m_lowest[c]);
        // The peaks are reset to 0, not to the block's first sample, so a block lying wholly above
        // zero still reports a lowest of 0.
        m_highest[c] = 0.0f;
        m_lowest[c] = 0.0f;
    }
    m_grf.Write(entry, 2 * channels);
    m_blockFrames -= kGraphBlockFrames;
}

bool LSoundCacheSink::Finish() {
    // Later calls only report the error state; no second info file is written.
    if (m_finished) return !Error();
    m_finished = true;
    if (m_blockFrames > 0) {
        WriteGrfFrame();
        m_blockFrames = 0;
    }
    *m_framesOut = m_position;
    if (m_aud.IsClosed() || m_grf.IsClosed()) {
        SetError();
        return false;
    }

    char path[kLPathSize];
    LOutputStreamFile stream;
    stream.Open(m_item.GetInfoFilePath(path));
    MakePrivate(stream);
    LSDFWriter<LOutputStreamFile> writer;
    writer.Open(stream, kLSoundCacheInfoFileType, kLSoundCacheInfoFileVersion);
    writer.WriteInt(kLSoundCacheInfoSampleRate, GetSampleRate());
    writer.WriteInt(kLSoundCacheInfoChannels, GetChannels());
    if (!writer.Close()) SetError();
    stream.Close();
    m_aud.Close();
    m_grf.Close();
    return !Error();
}
