/*
 * Converts between decibels and linear gain. Signed-char levels round to whole dB in [-127, 127]
 * and read their gain from a shared table built once. Float levels convert with pow and log10
 * directly, and SetText parses levels from text.
 */
#include "library/sound/db.h"

#include <cmath>

#include "library/foundation/number_helpers.h"

LdBTablesClass::LdBTablesClass() {
    // Entries sit at level + 128; slots 0 and 1, for levels -128 and -127, hold 0 rather than a
    // power of ten.
    m_amplitude[0] = 0.0f;
    m_amplitude[1] = 0.0f;
    for (int i = -126; i <= 127; ++i) {
        const float exponent = static_cast<float>(i) / 20.0f;
        m_amplitude[i + 128] = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
    }
}

const LdBTablesClass& LdB<signed char>::GetTable() {
    static const LdBTablesClass table;
    return table;
}

LdB<signed char>::LdB(double dB) {
    // Rounds half away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = dB > 0 ? std::trunc(dB + 0.5) : std::trunc(dB - 0.5);
    // Written negated so that NaN also ends at -127.
    if (!(rounded > -127.0)) {
        m_dB = -127;
        return;
    }
    m_dB = rounded < 127.0 ? static_cast<signed char>(rounded) : 127;
}

float LdB<signed char>::GetLin() const {
    return GetTable().GetAmplitude(m_dB);
}

double LdB<signed char>::GetLinFloat() const {
    return std::pow(10.0, static_cast<double>(m_dB) / 20.0);
}

void LdB<signed char>::SetLinFloat(double x) {
    // Zero, negative and NaN gains all become -127.
    if (!(x > 0)) {
        m_dB = -127;
        return;
    }
    const double dB = Round(20.0 * std::log10(x));
    // A gain of 0.5 gives 20·log10 of about -6.02 before rounding and clamping.
    m_dB = dB < -127.0 ? -127 : dB > 127.0 ? 127 : static_cast<signed char>(dB);
}

void LdB<float>::SetLin(float x) {
    // Zero, negative and NaN gains become -127 here too.
    if (!(x > 0)) {
        m_dB = -127.0f;
        return;
    }
    m_dB = 20.0f * std::log10(x);
}

float LdB<float>::GetLin() const {
    return std::pow(10.0f, m_dB / 20.0f);
}

void LdB<signed char>::SetText(const char* text) {
    int number = 0;
    bool negative = false;
    for (const char* p = text; *p != 0; ++p) {
        if (*p >= '0' && *p <= '9') {
            // Past the range the value is clamped anyway; stop growing there.
            if (number < 1000) number = number * 10 + (*p - '0');
        } else if (*p == '-') {
            // A second minus sets the magnitude to 127, so "--dB" reads as -127.
            if (negative) number = 127;
            negative = true;
        }
    }
    // Every digit in the text counts, wherever it stands, so "-6dB" gives -6 and "a1b2" gives 12.
    SetDB(negative ? -number : number);
}
