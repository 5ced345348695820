/*
 * Implements LViewEvent's position, size and key accessors. A position sits either in the two
 * words themselves or, for data-with-position events, in the record that data points to, whose
 * first member is the point; each getter and setter picks the place by payload kind. A call that
 * does not fit the payload sets result to the wrong-kind code and reads 0 or changes nothing.
 */
#include "library/view/view_event.h"

bool LViewEvent::HasPosition() {
    if (PayloadGet() == kPayloadPosition || PayloadGet() == kPayloadDataWithPosition) return true;
    result = LViewMessage::kResultWrongKind;
    return false;
}

LPointTemplate<int>* LViewEvent::RecordPosition() {
    // A zero data word means there is no record; position reads then give 0 and writes are
    // dropped.
    if (data == 0) return nullptr;
    return &LViewWordPointer<LViewEventDataWithPositionBase>(data)->pos;
}

int LViewEvent::PosXGet() {
    if (!HasPosition()) return 0;
    if (PayloadGet() == kPayloadPosition) return static_cast<int>(data);
    LPointTemplate<int>* pos = RecordPosition();
    return pos != nullptr ? pos->x : 0;
}

int LViewEvent::PosYGet() {
    if (!HasPosition()) return 0;
    if (PayloadGet() == kPayloadPosition) return static_cast<int>(data2);
    LPointTemplate<int>* pos = RecordPosition();
    return pos != nullptr ? pos->y : 0;
}

void LViewEvent::PosXSet(int x) {
    if (!HasPosition()) return;
    if (PayloadGet() == kPayloadPosition) {
        data = x;
        return;
    }
    if (LPointTemplate<int>* pos = RecordPosition()) pos->x = x;
}

void LViewEvent::PosYSet(int y) {
    if (!HasPosition()) return;
    if (PayloadGet() == kPayloadPosition) {
        data2 = y;
        return;
    }
    if (LPointTemplate<int>* pos = RecordPosition()) pos->y = y;
}

void LViewEvent::PosXOffset(int dx) {
    if (!HasPosition()) return;
    // Reads and writes through the same payload path, e.g. x 10 with dx -3 stores 7, in data or in
    // the record.
    PosXSet(PosXGet() + dx);
}

void LViewEvent::PosYOffset(int dy) {
    if (!HasPosition()) return;
    PosYSet(PosYGet() + dy);
}

int LViewEvent::WidthGet() {
    if (PayloadGet() != kPayloadDimension) {
        result = LViewMessage::kResultWrongKind;
        return 0;
    }
    return static_cast<int>(data);
}

int LViewEvent::HeightGet() {
    if (PayloadGet() != kPayloadDimension) {
        result = LViewMessage::kResultWrongKind;
        return 0;
    }
    return static_cast<int>(data2);
}

LKey LViewEvent::KeyGet() {
    if (PayloadGet() != kPayloadKey) {
        result = LViewMessage::kResultWrongKind;
        return LKey(0, false);
    }
    return LKey(static_cast<unsigned int>(data), data2 != 0);
}
