#pragma once
// A titled group box of a window (GtkFrame): a line frame with its title at
// the top, or no title at all. Main thread only.

#include <memory>
#include <string>

#include "platform/ui/widget.h"

namespace zephon::ui {

class GroupBox {
public:
    GroupBox();
    ~GroupBox();
    GroupBox(const GroupBox&) = delete;
    GroupBox& operator=(const GroupBox&) = delete;

    // The widget to hand to a view; the box keeps a pointer to it.
    std::unique_ptr<Widget> TakeWidget();

    // An empty title shows none; any other stands bold at the top.
    void SetTitle(const std::string& title);
    const std::string& Title() const { return title_; }
    bool ShowsTitle() const;

private:
    void* frame_ = nullptr;  // GtkFrame*, one reference held
    std::unique_ptr<Widget> widget_;
    std::string title_;
};

}  // namespace zephon::ui
