#pragma once
// LPaintControlFlags: the options of painted controls and view surfaces.

#include <cstdint>

class LPaintControlFlags {
public:
    void SetHScroll(bool on = true) { hScroll = on ? 1 : 0; }
    void SetVScroll(bool on = true) { vScroll = on ? 1 : 0; }
    void SetLayered(bool on = true) { layered = on ? 1 : 0; }
    void SetIgnoreMouseEvents(bool on = true) { ignoreMouseEvents = on ? 1 : 0; }
    // Painted controls have no border on this platform.
    void SetNoBorder() {}
    bool IsHScroll() const { return hScroll != 0; }
    bool IsVScroll() const { return vScroll != 0; }
    bool IsLayered() const { return layered != 0; }
    bool IsIgnoreMouseEvents() const { return ignoreMouseEvents != 0; }

    uint8_t hScroll = 0;
    uint8_t vScroll = 0;
    uint8_t unused[3] = {0, 0, 0};
    uint8_t layered = 0;
    uint8_t ignoreMouseEvents = 0;
};
