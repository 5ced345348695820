#pragma once
// Levels in decibels. LdB<signed char> is a whole-decibel level in -127..127,
// where -127 is both the minimum and "off" (silence); its linear factors come
// from one shared table. LdB<float> is a fractional level, not clamped.

template <class T>
class LdB;

// 10^(i/20) for i = -128..127, entries -128 and -127 being 0.0; built once,
// on first use.
class LdBTablesClass {
public:
    LdBTablesClass();
    float GetAmplitude(signed char dB) const { return m_amplitude[dB + 128]; }

private:
    float m_amplitude[256];
};

template <>
class LdB<signed char> {
public:
    LdB() = default;
    LdB(int dB) : m_dB(Clamp(dB)) {}
    LdB(signed char dB) : m_dB(Clamp(dB)) {}
    // Rounded half away from zero, then clamped.
    LdB(double dB);
    LdB(const LdB&) = default;
    LdB& operator=(const LdB&) = default;

    static LdB Min() { return LdB(-127); }
    static LdB Off() { return LdB(-127); }
    static LdB Zero() { return LdB(0); }

    signed char GetDB() const { return m_dB; }
    void SetDB(int dB) { m_dB = Clamp(dB); }
    // Stored unchanged.
    void SetDB(signed char dB) { m_dB = dB; }

    // From the table: 0.0 for off.
    float GetLin() const;
    // 10^(dB/20) computed in double: off gives about 4.47e-7, not 0.
    double GetLinFloat() const;
    // x <= 0 gives off; otherwise 20 log10(x) rounded half away from zero, clamped.
    void SetLin(float x) { SetLinFloat(x); }
    void SetLinFloat(double x);

    static const LdBTablesClass& GetTable();

    // Reads a level from its text: the digits make the number, a '-' makes it
    // negative and a second '-' makes it the lowest level ("--dB" is -127);
    // every other character is skipped. Limited to -127..127.
    void SetText(const char* text);

    // Integer arithmetic on the dB values, clamped; off counts as -127.
    LdB operator+(const LdB& other) const { return LdB(int(m_dB) + int(other.m_dB)); }
    LdB operator-(const LdB& other) const { return LdB(int(m_dB) - int(other.m_dB)); }
    LdB operator-() const { return LdB(-int(m_dB)); }
    LdB& operator+=(const LdB& other) {
        SetDB(int(m_dB) + int(other.m_dB));
        return *this;
    }

    bool operator==(const LdB& other) const { return m_dB == other.m_dB; }
    bool operator<(const LdB& other) const { return m_dB < other.m_dB; }
    bool operator>(const LdB& other) const { return m_dB > other.m_dB; }
    bool operator<=(const LdB& other) const { return m_dB <= other.m_dB; }
    bool operator>=(const LdB& other) const { return m_dB >= other.m_dB; }

private:
    static signed char Clamp(int dB) { return static_cast<signed char>(dB < -127 ? -127 : dB > 127 ? 127 : dB); }

    signed char m_dB = 0;
};

using LdBChar = LdB<signed char>;

// The level with the sign of its dB value removed.
inline LdB<signed char> abs(const LdB<signed char>& level) {
    return LdB<signed char>(level.GetDB() < 0 ? -int(level.GetDB()) : int(level.GetDB()));
}

// clamp over whole-dB levels.
inline LdB<signed char> clamp(const LdB<signed char>& value, const LdB<signed char>& low,
                              const LdB<signed char>& high) {
    if (value > low) return value < high ? value : high;
    return low;
}

template <>
class LdB<float> {
public:
    LdB() = default;
    LdB(float dB) : m_dB(dB) {}
    LdB(double dB) : m_dB(static_cast<float>(dB)) {}

    static LdB Off() { return LdB(-127.0f); }

    float GetDB() const { return m_dB; }
    void SetDB(float dB) { m_dB = dB; }
    // x <= 0 gives -127; otherwise 20 log10(x) in single precision, not rounded.
    void SetLin(float x);
    // 10^(dB/20) in single precision.
    float GetLin() const;

    LdB operator+(const LdB& other) const { return LdB(m_dB + other.m_dB); }
    bool operator>=(const LdB& other) const { return m_dB >= other.m_dB; }

private:
    float m_dB = 0.0f;
};
