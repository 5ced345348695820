#pragma once
// A time in milliseconds that converts to and from frame positions at a
// sample rate, and shows itself as text. Conversions use integer arithmetic,
// truncating toward zero, arranged so that realistic values never need more
// than 64 bits.

// 0 when rate <= 0; otherwise (frames / rate) * 1000 + (frames % rate) * 1000 / rate.
// A result beyond 64 bits holds at the nearest end of the range.
long long LSoundConvertSamplesToMS64(long long frames, int rate);
// 0 when rate <= 0; otherwise (ms / 1000) * rate + rate * (ms % 1000) / 1000.
// A result beyond 64 bits holds at the nearest end of the range.
long long LSoundConvertMSToSamples64(long long milliseconds, int rate);
// The same; false, leaving the result as it was, when it does not fit 64 bits.
bool LSoundConvertSamplesToMS64Checked(long long frames, int rate, long long& milliseconds);
bool LSoundConvertMSToSamples64Checked(long long milliseconds, int rate, long long& frames);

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

    // Further text forms into buffers of at least 260 bytes, each returning
    // the buffer. h is the whole hours, m the minutes within the hour, s the
    // seconds within the minute; a negative time is "-" and the form of its
    // magnitude. The rounding named is added before the time is split, and
    // the fraction is cut after that.
    char* _GetTextMMSS(char* buffer) const;       // "mm:ss", hours dropped
    char* _GetTextMMSSF(char* buffer) const;      // "mm:ss.t", 50 ms rounding
    char* _GetTextMMSSFF(char* buffer) const;     // "mm:ss.hh", 5 ms rounding
    char* _GetTextHMMSS(char* buffer) const;      // "h:mm:ss"
    char* _GetTextHMMSSF(char* buffer) const;     // "h:mm:ss.t", 50 ms rounding
    char* _GetTextHMMSSFF(char* buffer) const;    // "h:mm:ss.hh", 5 ms rounding
    char* _GetTextHMMSSFFF(char* buffer) const;   // "h:mm:ss.mmm"
    char* _GetText(char* buffer) const;           // "h:mm:ss.mmm", 64-bit hours
    char* _GetText1(char* buffer) const;          // "h:mm:ss.t", 50 ms rounding
    char* _GetText0(char* buffer) const;          // "h:mm:ss", 500 ms rounding

    // Reads any of the forms back: fields parted by ':' (each a factor of
    // 60), a fraction after '.' (or after a third ':') of which three digits
    // count, a '-' anywhere for a negative time; other characters are
    // skipped. "90" is 90 seconds.
    void SetText(const char* text);
    // Not empty, and only digits, a leading '-' when negatives are allowed,
    // at most one '.' and at most three ':' (none after the '.').
    static bool IsValid(const char* text, bool allowNegative);

private:
    long long m_milliseconds = 0;
};

// clamp over times, on their milliseconds.
inline LSoundTime clamp(const LSoundTime& value, const LSoundTime& low, const LSoundTime& high) {
    if (value > low) return value < high ? value : high;
    return low;
}
