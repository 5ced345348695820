#pragma once
// A watch on the key presses of one widget, heard before the widget's own
// handling (and before the window moves the focus with the arrow keys): a
// key the callback takes goes no further. Disconnected when destroyed.

#include <functional>

#include "platform/ui/events.h"

namespace zephon::ui {

class KeyWatch {
public:
    KeyWatch(void* gtkWidget, std::function<bool(const Event&)> onKeyPress);
    ~KeyWatch();
    KeyWatch(const KeyWatch&) = delete;
    KeyWatch& operator=(const KeyWatch&) = delete;

private:
    static int OnKeyPress(void* widget, void* event, void* self);

    void* widget_ = nullptr;  // GtkWidget*, one reference held
    std::function<bool(const Event&)> onKeyPress_;
};

}  // namespace zephon::ui
