#pragma once
// Sinks take frames that are pushed into them (the WAV writer, the cache
// writer, the writing side of the sink-to-source buffer); consumers hold them
// through the counted LSoundSink handle. The count is a plain 16-bit integer:
// a sink and all handles to it stay with one thread at a time.

#include <cstdint>

// A speaker layout code; every sink here passes kLNoSpeakerLayout.
using LSpeakerLayout = int32_t;
inline constexpr LSpeakerLayout kLNoSpeakerLayout = -1;

class LSoundSinkBase {
public:
    // 0 channels become 1 and set the error flag.
    LSoundSinkBase(int sampleRate, unsigned char channels, LSpeakerLayout layout = kLNoSpeakerLayout);
    virtual ~LSoundSinkBase() = default;
    LSoundSinkBase(const LSoundSinkBase&) = delete;
    LSoundSinkBase& operator=(const LSoundSinkBase&) = delete;

    virtual void Write(const float* buffer, long long frames) = 0;
    virtual void Seek(long long frame);

    bool Error() const { return (m_flags & kErrorFlag) != 0; }
    void SetError() { m_flags |= kErrorFlag; }
    int GetSampleRate() const { return m_sampleRate; }
    unsigned char GetChannels() const { return m_channels; }
    LSpeakerLayout GetSpeakerLayout() const { return m_speakerLayout; }

protected:
    // Derived sinks keep their write position here.
    long long m_position = 0;

private:
    friend class LSoundSink;
    static constexpr unsigned char kErrorFlag = 1;

    int m_sampleRate;
    unsigned char m_channels;
    unsigned char m_flags = 0;
    LSpeakerLayout m_speakerLayout;
    int16_t m_references = 0;
};

// 44100 Hz, one channel, in error; Write does nothing.
class LSoundSinkError : public LSoundSinkBase {
public:
    LSoundSinkError();
    void Write(const float*, long long) override {}
};

class LSoundSink {
public:
    // A new error sink of its own.
    LSoundSink();
    // Adopts a newly created sink, which must not be null.
    LSoundSink(LSoundSinkBase* sink);
    LSoundSink(const LSoundSink& other);
    LSoundSink& operator=(const LSoundSink& other);
    ~LSoundSink();

    // Releases the sink (deleting it with its last handle) and takes a new error sink.
    void Close();

    void Write(const float* buffer, long long frames) { m_sink->Write(buffer, frames); }
    bool Error() const { return m_sink->Error(); }
    bool IsOpen() const { return !Error(); }
    int GetSampleRate() const { return m_sink->GetSampleRate(); }
    unsigned char GetChannels() const { return m_sink->GetChannels(); }

    LSoundSinkBase* get() const { return m_sink; }

private:
    static void Release(LSoundSinkBase* sink);

    LSoundSinkBase* m_sink;
};
