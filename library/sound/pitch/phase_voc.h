#pragma once
// Speed change without a change of pitch by a short-time Fourier transform
// vocoder with peak-based phase locking. Every analysis frame is split into
// regions around its spectral peaks; each region's phases advance from the
// previous frame's matching peak and stay locked to it with a scaled phase
// difference. Regions whose energy sits late in the frame (an onset coming)
// keep the previous frame's content, and their phases restart once the onset
// has passed. Consecutive synthesis frames are joined by a linear cross-fade
// over one synthesis hop.
//
// LSPPhaseVoc picks the method: a negative speed reverses the stream first,
// speeds above 8 go to the grain splicer (LSRCSpeed), the rest to the vocoder.

#include "library/foundation/aligned_array.h"
#include "library/foundation/array.h"
#include "library/sound/db.h"
#include "library/sound/fft/fft.h"
#include "library/sound/fft/fft_frame.h"
#include "library/sound/fft/fft_window.h"
#include "library/sound/sound_process_base.h"

class LSPPhaseVoc {
public:
    LSPPhaseVoc(double speed, bool scaledPositions) : m_speed(speed), m_scaledPositions(scaledPositions) {}

    LSoundSource OpenSource(LSoundSource& input);

private:
    double m_speed;
    bool m_scaledPositions;
};

// The Hanning window's value k times k: the analysis window of a frame's
// energy centroid in time.
class LTimeWeightedWindow : public LFFTWindow {
public:
    explicit LTimeWeightedWindow(unsigned long n);
};

class LSRCPhaseVoc : public LSoundProcessBase {
public:
    // Work arrays start on a cache line, so whole vectors never straddle two.
    using Doubles = LAlignedArray<64, double>;

    // Speeds are kept within 0..8 (NaN taken as 1), and the analysis hop is
    // at least one frame, so speed 0 holds the sound nearly still.
    static constexpr double kMaxSpeed = 8.0;

    // The last integer is not used.
    LSRCPhaseVoc(LSoundSource& input, double speed, bool scaledPositions, int hopExponent, int unused);
    ~LSRCPhaseVoc() override;

    // Silence when the work buffer could not be allocated (error 9).
    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override;
    long long GetEndSample() const override;
    void Seek(long long frame) override;
    bool ControlMessage(int id, long* value) override;

    // Reads one analysis hop and computes the next synthesis frame of every channel.
    virtual void NextBuffer();

    long long GetSamplesBuffered() const { return m_h - m_outputIndex; }
    long long GetFrameLength() const { return m_n; }
    long long GetAnalysisHop() const { return m_ha; }
    long long GetSynthesisHop() const { return m_hs; }
    double GetGain() const;

private:
    struct Chan {
        LFFTFrame frames[2];
        double* previousOutput = nullptr;
        double* newestOutput = nullptr;
        Doubles previousPhase;
        // The phases the bins are synthesised with.
        Doubles synthesisPhase;
        // The previous frame's peaks and where its regions start (the
        // region count and one more).
        LArray<int> previousPeaks;
        LArray<int> previousRegionStart;
        int previousRegions = 0;
        bool firstFrame = true;
        LArray<bool> transient;
        Doubles previousFrequency;
        Doubles previousMagnitude;
    };

    void Restart();
    // The analysis spectrum of a channel's frame into the frame (bins 0 to H)
    // and, of the time-weighted one, only each bin's centroid terms (bins 0
    // to H - 1), both from one transform: the two windowed frames as its
    // real and imaginary parts.
    void Analyse(LFFTFrame* frame, const float* samples, unsigned char channel);
    // The frame's real output samples from its half spectrum, through a
    // transform of half the size, turned by half a frame and windowed.
    void Synthesise(LFFTFrame* frame);
    // Each bin of the frame from its magnitude and angle, bins first to
    // last - 1.
    void SetBins(LFFTFrame* frame, const double* angle, long long first, long long last);
    void FindRegions(unsigned char channel);
    void HorizontalPhaseLocking(LFFTFrame* frame, unsigned char channel);
    void ScaledVerticalPhaseLocking(LFFTFrame* frame, const float* samples, unsigned char channel);
    void FindCOG(LFFTFrame* frame, const float* samples, unsigned char channel);
    // The instantaneous frequency of bin i against a previous phase, in radians per sample.
    double InstantaneousFrequency(int bin, double previousPhase) const;
    // Reads frames from the input into the buffer at a frame, in pulls of at most 8192 frames.
    void ReadInto(long long frame, long long frames);

    double m_speed;
    bool m_scaledPositions;
    LFFT m_fft;
    long long m_n;
    long long m_h;
    long long m_hs;
    long long m_ha;
    long long m_analysisStart = 0;
    long long m_bufferLength;
    LArray<float> m_buffer;
    LArray<Chan> m_channels;
    long long m_outputIndex;
    long long m_latency;
    bool m_restartPending = true;
    LHanningWindow m_window;
    Doubles m_magnitude;
    Doubles m_phase;
    LArray<int> m_regionStart;
    Doubles m_frequency;
    LArray<int> m_peaks;
    int m_peakCount = 0;
    Doubles m_unwrapped;
    Doubles m_cog;
    // Each bin's centre frequency in radians per sample (2 pi i / N), and
    // the cross-fade's weights k / Hs for k = 0 to Hs.
    Doubles m_omega;
    Doubles m_fade;
    // Each bin's terms of its region's centroid: the products of the two
    // spectra and its energy.
    Doubles m_cross;
    Doubles m_energy;
    // Each peak's previous peak, and its instantaneous frequency against
    // that peak's previous phase as the frame starts, with the phases it
    // is taken from.
    LArray<int> m_peakPrevious;
    Doubles m_peakFrequency;
    Doubles m_peakPhase;
    Doubles m_peakOmega;
    Doubles m_peakPreviousPhase;
    LTimeWeightedWindow m_timeWeightedWindow;
    // The transform of half a frame, the work arrays of the bins' angles and
    // magnitudes, and the half transform's real and imaginary parts.
    LFFT m_halfFFT;
    Doubles m_angle;
    Doubles m_binMagnitude;
    Doubles m_halfImaginary;
    Doubles m_halfReal;
};

// peaks must hold count entries: those past peakCount may be written too.
void FindPeaks(LArray<double>& magnitude, int count, LArray<int>& peaks, int& peakCount,
               LdB<signed char> threshold);
void UnwrapPhase(LArray<double>& phase, LArray<double>& unwrapped, int count);
// The regions of count peaks: starts[0] = 1; region r from 1 on starts at
// the first bin between peaks r - 1 and r whose frequency lies no nearer
// peak r - 1's than peak r's, or at peak r when none does. The frequencies
// need room for eight values after the last peak.
void FindRegionStarts(const double* frequency, const int* peaks, int count, int* starts);
// Each of count regions' centroid of time: the sum of cross over its bins
// divided by the sum of energy times n, each sum taken in bin order; 0.5
// for a region without energy. starts needs count + 8 entries.
void FindRegionCentroids(const double* cross, const double* energy, const int* starts, int count, double n,
                         double* centroid);
