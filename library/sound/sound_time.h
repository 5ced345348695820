#pragma once
// A time in milliseconds that converts to and from frame positions at a
// sample rate, and shows itself as text. Conversions use integer arithmetic,
// truncating toward zero, arranged so that realistic values never need more
// than 64 bits.

// 0 when rate <= 0; otherwise (frames / rate) * 1000 + (frames % rate) * 1000 / rate.
long long LSoundConvertSamplesToMS64(long long frames, int rate);
// 0 when rate <= 0; otherwise (ms / 1000) * rate + rate * (ms % 1000) / 1000.
long long LSoundConvertMSToSamples64(long long milliseconds, int rate);

class LSoundTime {
public:
    LSoundTime() = default;
    LSoundTime(long long milliseconds) : m_milliseconds(milliseconds) {}
    LSoundTime(long long frames, int rate) { SetSamples(frames, rate); }
    LSoundTime(const LSoundTime&) = default;
    LSoundTime& operator=(const LSoundTime&) = default;

    static LSoundTime Zero() { return LSoundTime(); }

    long long GetMilliSecondsInt() const { return m_milliseconds; }
    void SetMilliSeconds(long long milliseconds) { m_milliseconds = milliseconds; }

    void SetSamples(long long frames, int rate) { m_milliseconds = LSoundConvertSamplesToMS64(frames, rate); }
    long long GetSamples(int rate) const { return LSoundConvertMSToSamples64(m_milliseconds, rate); }

    bool operator==(const LSoundTime& other) const { return m_milliseconds == other.m_milliseconds; }
    bool operator!=(const LSoundTime& other) const { return m_milliseconds != other.m_milliseconds; }
    bool operator<(const LSoundTime& other) const { return m_milliseconds < other.m_milliseconds; }
    bool operator>(const LSoundTime& other) const { return m_milliseconds > other.m_milliseconds; }
    bool operator<=(const LSoundTime& other) const { return m_milliseconds <= other.m_milliseconds; }
    bool operator>=(const LSoundTime& other) const { return m_milliseconds >= other.m_milliseconds; }
    LSoundTime operator+(const LSoundTime& other) const { return LSoundTime(m_milliseconds + other.m_milliseconds); }

    // "h:mm:ss.hh", rounded to hundredths, "-" in front of a negative time;
    // hours are neither padded nor limited. The buffer holds at least
    // kTextSize characters. Returns the buffer.
    static constexpr int kTextSize = 32;
    char* GetText2(char* buffer) const;

private:
    long long m_milliseconds = 0;
};

// clamp over times, on their milliseconds.
inline LSoundTime clamp(const LSoundTime& value, const LSoundTime& low, const LSoundTime& high) {
    if (value > low) return value < high ? value : high;
    return low;
}
