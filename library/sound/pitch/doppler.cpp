/*
 * Implements the Doppler effect's source and its stored settings. LSRCDoppler fixes the passing
 * frame from the raw input's length, then replaces its upstream with a variable pitch shifter
 * whose callback asks it for a ratio of 1 + v / c at each frame, v being the line-of-sight speed.
 * Read can also scale each frame by the listener's distance over the current distance. LSPDoppler
 * holds the velocity in m/s while its parameters, presets and copies use km/h, and OpenSource
 * clamps velocity and listener distance before it builds the source. Settings are saved and loaded
 * as four chunks through file and byte-array streams, and an older positional form is read from
 * files.
 */
#include "library/sound/pitch/doppler.h"

#include <cmath>

#include "library/foundation/input_stream_buffer.h"
#include "library/foundation/input_stream_file.h"
#include "library/foundation/number_helpers.h"
#include "library/foundation/output_stream_byte_array.h"
#include "library/foundation/output_stream_file.h"
#include "library/foundation/string_helpers.h"
#include "library/sound/sound_process_parameter.h"

const char* const LSPDoppler::szPreset[LSPDoppler::kNumPresets] = {"Strong", "Medium", "Soft"};

namespace {

// Per preset: the velocity in km/h, the listener's position in per cent of the length, and the
// listener's distance from the path in metres.
const int iDopplerVelocity[LSPDoppler::kNumPresets] = {1000, 100, 50};
const unsigned short iDopplerHorzPos[LSPDoppler::kNumPresets] = {50, 50, 50};
const unsigned short iDopplerVertPos[LSPDoppler::kNumPresets] = {100, 75, 50};
const bool bDopplerEnvChange[LSPDoppler::kNumPresets] = {true, true, true};

// 1000 km/h is about 277.8 m/s, below kSpeedOfSound, so the receding ratio stays above about 0.19.
constexpr double kMinKmh = 1.0;
constexpr double kMaxKmh = 1000.0;

}  // namespace

LSRCDoppler::LSRCDoppler(LSoundSource& input, double velocity, unsigned short horizontal, unsigned short vertical,
                         bool envelope)
    : LSoundProcessBase(input), m_velocity(velocity), m_envelope(envelope), m_listenerDistance(double(vertical)) {
    // The length comes from the raw input, before m_input is replaced below.
    const double end = double(m_input.GetEndSample());
    // Rounded to the nearest frame: an end of 441000 at 50 per cent passes at frame 220500.
    m_passFrame = static_cast<long long>(end * double(horizontal) / 100.0 + 0.5);
    // From here the upstream is the input read at the rate the callback gives.
    m_input = LSPVarPitchShift(GetRatiosCallback, this, m_points).OpenSource(input);
}

LSRCDoppler::~LSRCDoppler() = default;

double LSRCDoppler::CalcDistanceMeters(long long frame) const {
    // Frames from the pass, turned into seconds and multiplied by the speed: at 44100 Hz and 100
    // km/h (27.78 m/s), 44100 frames away is 27.78 m.
    return std::fabs(double(frame - m_passFrame)) / double(GetSampleRate()) * m_velocity;
}

double LSRCDoppler::CalcRadialDistance(double metres) const {
    // Straight-line distance to the listener: 27.78 m along the path with the listener 10 m away
    // gives 29.52 m.
    return std::sqrt(metres * metres + m_listenerDistance * m_listenerDistance);
}

double LSRCDoppler::CalcRadialVelocity(long long frame) const {
    const double metres = CalcDistanceMeters(frame);
    return CalcRadialVelocity(frame, metres, CalcRadialDistance(metres));
}

double LSRCDoppler::CalcRadialVelocity(long long frame, double metres, double radial) const {
    // Also returns 0 for a NaN distance.
    if (!(radial > 0.0)) return 0.0;
    // Before and at the pass the sign is positive; at the pass the distance along the path is 0,
    // so the speed is 0 either way.
    const double sign = frame > m_passFrame ? -1.0 : 1.0;
    // The speed's component along the line of sight: 27.78 × 27.78 / 29.52 ≈ 26.14 m/s.
    return sign * m_velocity * metres / radial;
}

// Static so that it can be handed to the pitch shifter, with this passed as the data pointer.
double LSRCDoppler::GetRatiosCallback(long long frame, double, void* data) {
    const auto* self = static_cast<const LSRCDoppler*>(data);
    // Approaching at 26.14 m/s gives 1 + 26.14 / 343.3125 ≈ 1.076; the position argument is not
    // used.
    return 1.0 + self->CalcRadialVelocity(frame) / kSpeedOfSound;
}

void LSRCDoppler::Read(float* buffer, long long frames) {
    if (buffer == nullptr || frames <= 0) return;
    // The frame numbers come from the upstream's position before the read.
    long long n = m_input.GetPositionSample();
    m_input.Read(buffer, frames);
    if (!m_envelope) return;
    const long long channels = GetChannels();
    for (long long f = 0; f < frames; ++f, ++n) {
        const double radial = CalcRadialDistance(CalcDistanceMeters(n));
        // The gain is 1 at the pass and falls with distance: 10 m over 29.52 m gives about 0.339.
        const float factor = radial > 0.0 ? static_cast<float>(m_listenerDistance / radial) : 1.0f;
        for (long long c = 0; c < channels; ++c) buffer[f * channels + c] *= factor;
    }
}

LSPDoppler::LSPDoppler() {
    // 100 km/h is stored as 27.78 m/s; the other members keep their defaults of 10, 10 and true.
    SetRelVelocity(100);
}

LSPDoppler::LSPDoppler(double kmh, unsigned short horizontal, unsigned short vertical, bool envelope) {
    SetRelVelocity(kmh);
    SetListHorzPos(horizontal);
    SetListVertPos(vertical);
    m_envelope = envelope;
}

LSPDoppler::~LSPDoppler() = default;

LSoundSource LSPDoppler::OpenSource(LSoundSource& input) {
    // Faster than sound the receding source would run backwards; a listener
    // on the path would divide by zero at the passing.
    const double kmh = clamp(GetVelocity(), kMinKmh, kMaxKmh);
    const unsigned short vertical = m_vertical < 1 ? 1 : m_vertical;
    // The stored fields are not changed; the clamped km/h is turned back into m/s for the source.
    return LSoundSource(new LSRCDoppler(input, 5.0 * kmh / 18.0, m_horizontal, vertical, m_envelope));
}

char* LSPDoppler::GetName(char* name) const {
    tlstrcpy(name, "Doppler");
    return name;
}

LSoundProcess* LSPDoppler::GetNewCopy() const {
    // The copy's constructor takes km/h, so the velocity goes through GetVelocity.
    return new LSPDoppler(GetVelocity(), m_horizontal, m_vertical, m_envelope);
}

void LSPDoppler::SetParameterByIndex(int index, const void* value) {
    if (value == nullptr) return;
    switch (index) {
        // Index 0 is in km/h; none of these values is range-checked here.
        case 0: SetRelVelocity(LSoundProcessValue<double>(value)); break;
        case 1: m_horizontal = LSoundProcessValue<unsigned short>(value); break;
        case 2: m_vertical = LSoundProcessValue<unsigned short>(value); break;
        case 3: m_envelope = LSoundProcessValue<bool>(value); break;
        default: break;
    }
}

void LSPDoppler::GetParameterByIndex(int index, LSoundProcessParameter* parameter) const {
    if (parameter == nullptr) return;
    switch (index) {
        case 0:
            parameter->Init<double>(kLSoundParameterDouble, 1.0, 1000.0, "Velocity (Km/h)", "");
            parameter->SetCurrentValue<double>(GetVelocity());
            break;
        case 1:
            parameter->Init<unsigned short>(kLSoundParameterUnsignedShort, 0, 100, "Listener Horz Pos (%)", "");
            parameter->SetCurrentValue<unsigned short>(m_horizontal);
            break;
        case 2:
            parameter->Init<unsigned short>(kLSoundParameterUnsignedShort, 1, 100, "Listener Vert Pos (m)", "");
            parameter->SetCurrentValue<unsigned short>(m_vertical);
            break;
        case 3:
            parameter->Init<bool>(kLSoundParameterBool, false, true, "Envelope Change", "");
            parameter->SetCurrentValue<bool>(m_envelope);
            break;
        default: break;
    }
}

template <class S>
void LSPDoppler::Save(LSDFWriter<S>& writer) const {
    WriteBaseBlockContainer(writer);
    // The chunk holds m/s as a float, unlike parameter 0, which is in km/h.
    writer.WriteFloat(kVelocityID, static_cast<float>(m_velocity));
    writer.WriteInt(kHorizontalID, m_horizontal);
    writer.WriteInt(kVerticalID, m_vertical);
    writer.WriteBool(kEnvelopeID, m_envelope);
}

template <class S>
void LSPDoppler::Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it) {
    // Each known ID returns true whether or not its read succeeded, and a failed read leaves the
    // field unchanged; any other ID returns false.
    LoadEffectChunks(reader, it, [this](LSDFReaderChunk<S>& chunk) {
        float velocity = 0.0f;
        int value = 0;
        switch (chunk.GetChunkID()) {
            case kVelocityID:
                if (LSoundProcessReadFloat(chunk, velocity)) m_velocity = velocity;
                return true;
            case kHorizontalID:
                if (LSoundProcessReadInt(chunk, value)) m_horizontal = static_cast<unsigned short>(value);
                return true;
            case kVerticalID:
                if (LSoundProcessReadInt(chunk, value)) m_vertical = static_cast<unsigned short>(value);
                return true;
            case kEnvelopeID:
                LSoundProcessReadBool(chunk, m_envelope);
                return true;
            default: return false;
        }
    });
}

void LSPDoppler::SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const {
    Save(writer);
}

void LSPDoppler::LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) {
    Load(reader, it);
}

void LSPDoppler::SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const {
    Save(writer);
}

void LSPDoppler::LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader,
                            LSDFReaderChunkIterator<LInputStreamBuffer>& it) {
    Load(reader, it);
}

void LSPDoppler::LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) {
    float velocity = 0.0f;
    int value = 0;
    if (!it.IsValid()) return;
    // Each step stops at the first missing chunk, so later fields keep their current values; the
    // velocity is read as m/s, as in Load.
    if (LSoundProcessReadFloat(*it, velocity)) m_velocity = velocity;
    if (!it.Next()) return;
    if (LSoundProcessReadInt(*it, value)) m_horizontal = static_cast<unsigned short>(value);
    if (!it.Next()) return;
    if (LSoundProcessReadInt(*it, value)) m_vertical = static_cast<unsigned short>(value);
    if (!it.Next()) return;
    LSoundProcessReadBool(*it, m_envelope);
}

void LSPDoppler::GetPresetsName(int index, char* name) const {
    if (name == nullptr || index < 0 || index >= kNumPresets) return;
    tlstrcpy(name, szPreset[index]);
}

void LSPDoppler::SetPreset(int index) {
    if (index < 0 || index >= kNumPresets) return;
    // The km/h table entry becomes m/s.
    SetRelVelocity(iDopplerVelocity[index]);
    m_horizontal = iDopplerHorzPos[index];
    m_vertical = iDopplerVertPos[index];
    m_envelope = bDopplerEnvChange[index];
}

int LSPDoppler::GetIndexInPreset() const {
    for (int i = 0; i < kNumPresets; ++i) {
        if (iDopplerHorzPos[i] == m_horizontal && iDopplerVertPos[i] == m_vertical &&
            std::fabs(double(iDopplerVelocity[i]) - GetVelocity()) <= 0.01) {
            return i;
        }
    }
    return -1;
}

void LSPDoppler::ResetToDefault() {
    // The same values that the default constructor and the member initializers give.
    SetRelVelocity(100);
    m_horizontal = 10;
    m_vertical = 10;
    m_envelope = true;
}
