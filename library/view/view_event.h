#pragma once
// The input record that travels down a view tree: mouse, wheel, keys, size
// and focus. The id's bits 10-13 say what the two words carry and bits 14-19
// how a container passes the event on. Like a message it is built on the
// sender's stack and passed by value; an accessor that does not fit the
// payload marks the record with result 3 and answers 0.

#include <cstdint>

#include "library/foundation/point.h"
#include "library/system/key.h"
#include "library/view/view_message.h"

// The record of a wheel event begins with the pointer's position.
class LViewEventDataWithPositionBase {
public:
    LPointTemplate<int> pos;
};

// The platform's vertical wheel delta, as it comes.
class LViewEventMouseWheelData : public LViewEventDataWithPositionBase {
public:
    LViewEventMouseWheelData() = default;
    explicit LViewEventMouseWheelData(int platformDelta) : delta(platformDelta) {}

    int delta = 0;
};

// The horizontal record carries the platform's delta negated.
class LViewEventMouseHWheelData : public LViewEventDataWithPositionBase {
public:
    LViewEventMouseHWheelData() = default;
    explicit LViewEventMouseHWheelData(int platformDelta) : delta(-platformDelta) {}

    int delta = 0;
};

class LViewEvent {
public:
    // Payload kinds (bits 10-13).
    static constexpr int kPayloadMask = 0x3C00;
    static constexpr int kPayloadPosition = 0x400;
    static constexpr int kPayloadData = 0xC00;
    static constexpr int kPayloadDimension = 0x1000;
    static constexpr int kPayloadNone = 0x1400;
    static constexpr int kPayloadKey = 0x1800;
    static constexpr int kPayloadDataWithPosition = 0x1C00;

    // Propagation modes (bits 14-19).
    static constexpr int kPropagationMask = 0xFC000;
    static constexpr int kPropagationPosition = 0x4000;
    static constexpr int kPropagationKeyboard = 0x8000;
    static constexpr int kPropagationSelf = 0x10000;

    LViewEvent(int id, int64_t data, int64_t data2) : id(id), data(data), data2(data2) {}

    int IdGet() const { return id; }
    int PropagationModeGet() const { return id & kPropagationMask; }
    int PayloadGet() const { return id & kPayloadMask; }

    int PosXGet();
    int PosYGet();
    void PosXSet(int x);
    void PosYSet(int y);
    void PosXOffset(int dx);
    void PosYOffset(int dy);

    int WidthGet();
    int HeightGet();

    LKey KeyGet();

    template <class T>
    T* DataGet() {
        if (PayloadGet() != kPayloadData && PayloadGet() != kPayloadDataWithPosition) {
            result = LViewMessage::kResultWrongKind;
            return nullptr;
        }
        if (data2 != static_cast<int64_t>(sizeof(T))) {
            result = LViewMessage::kResultWrongSize;
            return nullptr;
        }
        return LViewWordPointer<T>(data);
    }

    int id;
    int64_t data;
    int64_t data2;
    int result = LViewMessage::kResultNew;

private:
    bool HasPosition();
    // The position record of a data-with-position event; null without one.
    LPointTemplate<int>* RecordPosition();
};
