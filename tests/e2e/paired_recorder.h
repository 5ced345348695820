#pragma once
// Records two PulseAudio sources (interleaved float stereo at 44100 Hz) over
// one connection, and places each recording on the steady clock, so a
// sound's time in one recording compares with its time in the other. The
// latency between two sinks is read from the recordings of their monitors.
//
// A recording's place is taken from when its blocks arrive: the time a block
// arrived less the length of everything recorded up to its end. The median of
// these estimates leaves out the blocks a waking sink delivers in a hurry;
// both streams ask for the same 10 ms blocks, so their delivery delays are
// alike.

#include <pulse/pulseaudio.h>

#include <string>
#include <vector>

namespace e2e {

class PairedRecorder {
public:
    PairedRecorder() = default;
    ~PairedRecorder() { Stop(); }
    PairedRecorder(const PairedRecorder&) = delete;
    PairedRecorder& operator=(const PairedRecorder&) = delete;

    // Connects, opens both streams held and lets them go together; false,
    // with the reason, when that does not happen within a few seconds.
    bool Start(const std::string& server, const std::string& first, const std::string& second, std::string& error);
    // Ends both streams and the connection; what was recorded stays.
    void Stop();

    const std::vector<float>& First() const { return m_streams[0].samples; }
    const std::vector<float>& Second() const { return m_streams[1].samples; }
    // How much later the second recording's first frame was taken than the
    // first recording's, in ms.
    double SecondStartsLaterMs() const { return (StartSeconds(m_streams[1]) - StartSeconds(m_streams[0])) * 1000.0; }
    // When each recording's first frame was taken, in seconds of the steady clock.
    double FirstStartSeconds() const { return StartSeconds(m_streams[0]); }
    double SecondStartSeconds() const { return StartSeconds(m_streams[1]); }

private:
    struct Stream {
        pa_stream* stream = nullptr;
        std::vector<float> samples;
        std::vector<double> starts;  // estimates of the first frame's time on the steady clock
    };
    static double StartSeconds(const Stream& stream);
    static void OnRead(pa_stream* stream, size_t bytes, void* data);
    // Polls the condition with the loop unlocked in between, for up to ms.
    template <class Condition>
    bool WaitLocked(Condition condition, int ms);

    pa_threaded_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    Stream m_streams[2];
};

}  // namespace e2e
