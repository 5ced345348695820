#pragma once
// A drag source that counts the ends of its drags.

#include "mac/shell/drag_receivers.h"

struct CountingDragSource : LDragSource {
    int ended = 0;
    void EvDraggingEnded(const LDraggingInfo& info) override {
        ++ended;
        LDragSource::EvDraggingEnded(info);
    }
};
