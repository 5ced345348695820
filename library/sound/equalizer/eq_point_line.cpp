/*
 * Serves the Visual EQ: a line of points, frequency in Hz and gain in dB, that OpenSource turns
 * into an LSPEq curve through LEqCurveFromPoints. A new instance holds a flat line, 0 dB at 10 Hz
 * and at 20000 Hz. The stored form has no container of its own: the base block, an optional band
 * preset index, a flag and one container per point. Load gathers the points into a list capped at
 * kMaxPoints and hands them to the line at once.
 */
#include "library/sound/equalizer/eq_point_line.h"

#include <vector>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/equalizer/eq_curve.h"
#include "library/sound/fft/fft_eq.h"

LSPEqPointLine::LSPEqPointLine() : m_line(kGrowthStep) {
    // Both points are at 0 dB, so every curve entry comes out 100, unity gain.
    m_line.InsertPoint(10.0f, 0.0f);
    m_line.InsertPoint(20000.0f, 0.0f);
}

LSPEqPointLine::~LSPEqPointLine() = default;

LSoundSource LSPEqPointLine::OpenSource(LSoundSource& input) {
    const unsigned long count = m_line.GetPointCount();
    // LEqCurveFromPoints needs at least one point, so an empty line passes the input through
    // unprocessed.
    if (count == 0) return input;
    LSPEq eq;
    LEqCurveFromPoints(eq.GetCurve(), count, input.GetSampleRate(), [this](size_t i) {
        const LPointTemplate<float>& point = m_line.GetPoint(static_cast<unsigned long>(i));
        return LEqCurvePoint{point.x, point.y};
    });
    return eq.OpenSource(input);
}

char* LSPEqPointLine::GetName(char* name) const {
    tlstrcpy(name, "Visual EQ");
    return name;
}

LSoundProcess* LSPEqPointLine::GetNewCopy() const {
    auto* copy = new LSPEqPointLine();
    // Only the points are copied; the flag and band preset index keep the new instance's values.
    copy->m_line = m_line;
    return copy;
}

template <class S>
void LSPEqPointLine::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    if (m_bandPresetIndex != -1) {
        writer.StartContainer(kBandPresetID);
        writer.WriteInt(kBandPresetIndexID, m_bandPresetIndex);
        writer.EndContainer(kBandPresetID);
    }
    writer.WriteBool(kFlagID, m_flag);
    for (unsigned long i = 0; i < m_line.GetPointCount(); ++i) {
        const LPointTemplate<float>& point = m_line.GetPoint(i);
        writer.StartContainer(kPointID);
        writer.WriteFloat(kXID, point.x);
        writer.WriteFloat(kYID, point.y);
        writer.EndContainer(kPointID);
    }
}

template <class S>
void LSPEqPointLine::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Gathered first and put in order once: one insertion per point would
    // take quadratic time over a long stored line.
    std::vector<LPointTemplate<float>> points;
    LoadEffectChunks(reader, it, [&](LSDFReaderChunk<S>& chunk) {
        // The flag is matched before the container check, so it is read whatever its chunk type.
        if (chunk.GetChunkID() == kFlagID) {
            LSoundProcessReadBool(chunk, m_flag);
            return true;
        }
        if (chunk.GetChunkType() != kLSDFChunkContainer) return false;
        if (chunk.GetChunkID() == kBandPresetID) {
            LSDFReaderChunkIterator<S> inner(reader, chunk);
            for (; inner.IsValid(); inner.Next()) {
                if (inner->GetChunkID() == kBandPresetIndexID) {
                    LSoundProcessReadInt(*inner, m_bandPresetIndex);
                } else {
                    inner->Skip();
                }
            }
            return true;
        }
        if (chunk.GetChunkID() != kPointID) return false;
        // A point missing its X or Y field keeps 0 there.
        LPointTemplate<float> point(0.0f, 0.0f);
        LSDFReaderChunkIterator<S> inner(reader, chunk);
        for (; inner.IsValid(); inner.Next()) {
            LSDFReaderChunk<S>& field = *inner;
            if (field.GetChunkID() == kXID) {
                LSoundProcessReadFloat(field, point.x);
            } else if (field.GetChunkID() == kYID) {
                LSoundProcessReadFloat(field, point.y);
            } else {
                field.Skip();
            }
        }
        // Points past kMaxPoints are consumed but dropped, so the first ones in stored order are
        // kept.
        if (points.size() < kMaxPoints) points.push_back(point);
        return true;
    });
    // A stored form with no points hands SetPoints an empty list.
    m_line.SetPoints(points.data(), static_cast<unsigned long>(points.size()));
}

void LSPEqPointLine::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPEqPointLine::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPEqPointLine::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPEqPointLine::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                                 LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}
