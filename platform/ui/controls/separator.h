#pragma once
// A horizontal separator line of a window (GtkSeparator). Main thread only.

#include <memory>

#include "platform/ui/widget.h"

namespace zephon::ui {

class Separator {
public:
    static std::unique_ptr<Widget> Create();
};

}  // namespace zephon::ui
