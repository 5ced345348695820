#pragma once
// The pull model of audio. A source delivers interleaved 32-bit float frames
// (full scale 1.0) when it is pulled, always on the consumer's thread; every
// consumer holds a source through the counted LSoundSource handle, which is
// never empty: where there is no real source, a placeholder error source
// stands in. Positions, lengths and counts are 64-bit frame counts.
//
// Read never fails and always fills the frames asked for (silence where a
// source has nothing to give); a source that cannot deliver carries a
// non-zero error code from its construction (LSoundErrorCode).

#include <cstdint>

#include "library/foundation/atomic_counter.h"

class LSoundTime;
template <class T>
class LArrayRef;

// The error codes of sources; 0 is no error.
enum LSoundErrorCode : unsigned char {
    kLSoundErrorNone = 0,
    kLSoundErrorNoSource = 1,         // the shared error source, a closed handle
    kLSoundErrorUpstream = 2,         // the upstream of an effect source is in error
    kLSoundErrorFormat = 3,           // invalid format or corrupt data (rate < 1, 0 channels)
    kLSoundErrorOpenFile = 4,         // missing file or no read access
    kLSoundErrorCodec = 5,            // the file's codec is not available
    kLSoundErrorEncrypted = 6,        // the file is encrypted
    kLSoundErrorNotDecoded = 7,       // recognised but not decoded here
    kLSoundErrorLoopRegion = 8,       // a loop region outside the source; too many VOC blocks
    kLSoundErrorMemory = 9,           // out of memory for a working buffer
    kLSoundErrorLayout = 10,          // an empty loop region, or a channel layout the effect cannot process
    kLSoundErrorProperties = 18,      // the platform reader cannot read the file's properties
    kLSoundErrorCacheInfo = 19,       // a cache item whose info file is missing or incomplete
};

// The questions that ControlMessage passes down a chain of sources.
enum LSoundControlMessage : int {
    // in/out: an absolute position corrected for the frames a stage holds buffered
    kLSoundControlCorrectPosition = 1,
    // out: the delay in frames that a stage adds
    kLSoundControlDelay = 4,
    // in/out: an absolute upstream position mapped into a looped region
    kLSoundControlLoopPosition = 5,
    // in/out: an offset from the current read position mapped into the
    // upstream's frames (each stage scales it by its speed and adds its buffering)
    kLSoundControlMapOffset = 6,
    // none: whether a source's end must be left out of a mix's end
    kLSoundControlLeaveOutOfMixEnd = 8,
};

// The largest block that a consumer pulls at once; work buffers are sized on it.
inline constexpr long long kLMaxAudioBufferFrames = 8192;

// The declared peak of a source that may exceed full scale.
inline constexpr float kLSoundPeakUnbounded = 16.0f;

class LSoundSourceBase {
public:
    // A rate below 1 becomes 44100 and 0 channels become 1; either sets error 3.
    LSoundSourceBase(int sampleRate, unsigned char channels, float peak);
    virtual ~LSoundSourceBase() = default;
    LSoundSourceBase(const LSoundSourceBase&) = delete;
    LSoundSourceBase& operator=(const LSoundSourceBase&) = delete;

    // Fills exactly `frames` frames of GetChannels() floats each.
    virtual void Read(float* buffer, long long frames) = 0;
    // The frame index that the next Read delivers.
    virtual long long GetPositionSample() const = 0;
    // The frame index at which the material ends.
    virtual long long GetEndSample() const = 0;
    virtual void Seek(long long frame);
    // False: not handled.
    virtual bool ControlMessage(int id, long* value);
    // True for a source whose end grows while it is read (live input).
    virtual bool IsStreaming() const;
    virtual void WaitForStreamingData(int milliseconds);

    int GetSampleRate() const { return m_sampleRate; }
    unsigned char GetChannels() const { return m_channels; }
    float GetPeak() const { return m_peak; }
    bool Error() const { return m_errorCode != kLSoundErrorNone; }
    unsigned char GetErrorCode() const { return m_errorCode; }

    void SetSampleRate(int sampleRate);
    void SetChannels(unsigned char channels);
    void SetPeak(float peak) { m_peak = peak; }
    void SetError(unsigned char code) { m_errorCode = code; }

private:
    friend class LSoundSource;

    int m_sampleRate;
    unsigned char m_channels;
    float m_peak;
    unsigned char m_errorCode = kLSoundErrorNone;
    LAtomicCounter m_references;  // counted by the handles only
};

// The placeholder that a handle holds when it has no real source: 11025 Hz,
// one channel, peak 16.0, delivering silence.
class LSoundSourceError : public LSoundSourceBase {
public:
    explicit LSoundSourceError(unsigned char code);

    void Read(float* buffer, long long frames) override;
    long long GetPositionSample() const override { return 0; }
    long long GetEndSample() const override { return 0; }
};

// The counted handle through which every consumer holds a source. The count
// is atomic, so handles to one source may be copied and released on
// different threads; one handle object is used by one thread at a time.
class LSoundSource {
public:
    // The shared error source (error code 1).
    LSoundSource();
    // A new error source of its own carrying `code`.
    explicit LSoundSource(unsigned char code);
    // Adopts a newly created source (the last handle deletes it); null gives
    // the shared error source.
    LSoundSource(LSoundSourceBase* source);
    LSoundSource(const LSoundSource& other);
    LSoundSource& operator=(const LSoundSource& other);
    ~LSoundSource();

    void Read(float* buffer, long long frames);
    void Read(LArrayRef<float> buffer, long long frames);
    int GetSampleRate() const;
    unsigned char GetChannels() const;
    float GetPeak() const;
    bool Error() const;
    unsigned char GetErrorCode() const;
    long long GetEndSample() const;
    long long GetPositionSample() const;
    void Seek(long long frame);
    void Seek(const LSoundTime& time);
    // Const like a pointer: it asks the source, the handle stays as it is.
    bool ControlMessage(int id, long* value) const;
    bool IsStreaming() const;
    void WaitForStreamingData(int milliseconds);
    LSoundTime GetEnd() const;

    bool IsOpen() const { return !Error(); }
    bool IsClosed() const { return Error(); }

    // Takes the shared error source and releases the old one.
    void Close();

    // The object held, for identity checks; never null in a live handle.
    LSoundSourceBase* get() const { return m_source; }

    // The one shared error source, created on first use and never deleted.
    static LSoundSourceBase* GetErrorSource();

private:
    static void AddReference(LSoundSourceBase* source);
    static void Release(LSoundSourceBase* source);

    LSoundSourceBase* m_source;
};
