#pragma once
// One level per channel (up to 256) with the number of channels in use: what
// the engine sends to the level meters.

#include "library/sound/db.h"

template <class T = LdB<signed char>>
class LDBMultiChannel {
public:
    LDBMultiChannel() = default;
    explicit LDBMultiChannel(unsigned char channels) : m_channels(channels) {}
    LDBMultiChannel(const T& level) : m_channels(1) { m_levels[0] = level; }
    LDBMultiChannel(const LDBMultiChannel& other) { CopyFrom(other); }

    LDBMultiChannel& operator=(const LDBMultiChannel& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    LDBMultiChannel& operator=(const T& level) {
        m_channels = 1;
        m_levels[0] = level;
        return *this;
    }

    T& operator[](unsigned char channel) { return m_levels[channel]; }
    const T& operator[](unsigned char channel) const { return m_levels[channel]; }
    T GetChannelDB(unsigned char channel) const { return m_levels[channel]; }

    unsigned char GetChannels() const { return m_channels; }
    // The levels stay as they are.
    void SetChannels(unsigned char channels) { m_channels = channels; }

    // Off without channels; the larger of the first two levels otherwise.
    T GetMonoDB() const {
        if (m_channels == 0) return T::Off();
        if (m_channels == 1) return m_levels[0];
        return m_levels[0] >= m_levels[1] ? m_levels[0] : m_levels[1];
    }

    T GetMaxDBFromChannels() const {
        if (m_channels == 0) return T::Off();
        T highest = T::Off();
        for (unsigned i = 0; i < m_channels; ++i) {
            if (m_levels[i] > highest) highest = m_levels[i];
        }
        return highest;
    }

    void SetChannelsOff() {
        for (T& level : m_levels) level = T::Off();
    }

private:
    // The count and the levels in use; the others go back to 0 dB.
    void CopyFrom(const LDBMultiChannel& other) {
        m_channels = other.m_channels;
        for (unsigned i = 0; i < 256; ++i) m_levels[i] = i < m_channels ? other.m_levels[i] : T();
    }

    unsigned char m_channels = 0;
    T m_levels[256];
};
