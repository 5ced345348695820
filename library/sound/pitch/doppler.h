#pragma once
// Doppler (LSPDoppler, type 21): the recording sounds as if its source drove
// past the listener in a straight line at constant speed. The pitch rises
// while it approaches and falls after it has passed (the variable pitch
// shifter follows a ratio computed for every output frame) and, with the
// envelope on, the level follows the inverse of the distance. The moment of
// passing is a percentage of the input's length, so the input must report
// its end.

#include "library/foundation/list.h"
#include "library/sound/pitch/var_pitch_shift.h"
#include "library/sound/sound_process.h"
#include "library/sound/sound_process_base.h"

class LSRCDoppler : public LSoundProcessBase {
public:
    static constexpr double kSpeedOfSound = 343.3125;  // m/s

    // velocity in m/s; horizontal in per cent of the input's length;
    // vertical (the listener's distance from the path) in metres.
    LSRCDoppler(LSoundSource& input, double velocity, unsigned short horizontal, unsigned short vertical,
                bool envelope);
    ~LSRCDoppler() override;

    void Read(float* buffer, long long frames) override;

    double CalcDistanceMeters(long long frame) const;
    double CalcRadialDistance(double metres) const;
    // Positive while approaching.
    double CalcRadialVelocity(long long frame) const;
    double CalcRadialVelocity(long long frame, double metres, double radial) const;
    static double GetRatiosCallback(long long frame, double position, void* data);

    long long GetPassFrame() const { return m_passFrame; }

private:
    long long m_passFrame;
    double m_velocity;
    bool m_envelope;
    double m_listenerDistance;
    LList<LPSPoint> m_points;
};

class LSPDoppler : public LSoundProcess {
public:
    static constexpr LSoundProcessType kType = 21;
    static constexpr uint16_t kVelocityID = 8193;
    static constexpr uint16_t kHorizontalID = 8194;
    static constexpr uint16_t kVerticalID = 8195;
    static constexpr uint16_t kEnvelopeID = 8196;
    static constexpr int kNumPresets = 3;
    static const char* const szPreset[kNumPresets];

    LSPDoppler();
    LSPDoppler(double kmh, unsigned short horizontal, unsigned short vertical, bool envelope);
    ~LSPDoppler() override;

    // km/h in, kept as m/s.
    void SetRelVelocity(double kmh) { m_velocity = 5.0 * kmh / 18.0; }
    // km/h.
    double GetVelocity() const { return 18.0 * m_velocity / 5.0; }
    double GetVelocityMetres() const { return m_velocity; }
    void SetListHorzPos(unsigned short horizontal) { m_horizontal = horizontal; }
    void SetListVertPos(unsigned short vertical) { m_vertical = vertical; }
    unsigned short GetListHorzPos() const { return m_horizontal; }
    unsigned short GetListVertPos() const { return m_vertical; }
    bool GetEnvelopeChange() const { return m_envelope; }

    // Velocity kept within 1 .. 1000 km/h and the listener at least a metre
    // from the path for the source, whatever was stored.
    LSoundSource OpenSource(LSoundSource& input) override;
    char* GetName(char* name) const override;
    LSoundProcessType GetSoundProcessType() const override { return kType; }
    LSoundProcess* GetNewCopy() const override;
    int GetNumParameters() const override { return 4; }
    void SetParameterByIndex(int index, const void* value) override;
    void GetParameterByIndex(int index, LSoundProcessParameter* parameter) const override;
    // The same chunks through both stream kinds, so an undo snapshot keeps them.
    void SaveToSDF(LSDFWriter<LOutputStreamFile>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamFile>& reader, LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    void SaveToSDF(LSDFWriter<LOutputStreamByteArray>& writer) const override;
    void LoadFromSDF(LSDFReader<LInputStreamBuffer>& reader, LSDFReaderChunkIterator<LInputStreamBuffer>& it) override;
    // The older form: four consecutive chunks, float, int, int, bool.
    void LoadFromSDF(LSDFReaderChunkIterator<LInputStreamFile>& it) override;
    int GetNumPresets() const override { return kNumPresets; }
    void GetPresetsName(int index, char* name) const override;
    void SetPreset(int index) override;
    int GetIndexInPreset() const override;
    void ResetToDefault() override;

private:
    template <class S>
    void Save(LSDFWriter<S>& writer) const;
    template <class S>
    void Load(LSDFReader<S>& reader, LSDFReaderChunkIterator<S>& it);

    double m_velocity = 0.0;  // m/s
    unsigned short m_horizontal = 10;
    unsigned short m_vertical = 10;
    bool m_envelope = true;
};
