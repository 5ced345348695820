#pragma once
// The face of a pull-down list: a button showing a title and a down arrow,
// which pops a menu of check items (the check marks the chosen one) under
// itself and runs it until it closes, so the call stays synchronous. The
// menu belongs to the face's window, so it takes input also during a modal
// run of that window. The rows are handed in whole each time.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/paint/image.h"

namespace zephon::ui {

class Widget;

struct PullDownMenuRow {
    std::string title;
    bool separator = false;
    bool enabled = true;
    bool checked = false;
    // Shown at the right end (the key equivalent's description).
    std::string shortcut;
    // Shown in this family when not empty, raised by the offset (points;
    // negative lowers it).
    std::string fontFamily;
    double baselineOffset = 0;
    // Not shown at all (the title item).
    bool hidden = false;
    // A picture left of the title, shown at the size in points (its pixel
    // size when none is given); none when empty.
    paint::Image image;
    double imageWidth = 0;
    double imageHeight = 0;
};

class PullDownList {
public:
    PullDownList();
    ~PullDownList();
    PullDownList(const PullDownList&) = delete;
    PullDownList& operator=(const PullDownList&) = delete;

    // The wrapper handed to the view; made once.
    std::unique_ptr<Widget> MakeWidget();
    void* native() const { return button_; }

    void SetTitle(const std::string& title);
    std::string Title() const;

    // Pops the rows under the face and returns once the menu closed: the
    // row chosen, -1 for none. A menu that cannot be shown answers -1 at once.
    int RunMenu(const std::vector<PullDownMenuRow>& rows);
    // The same, popped under a rectangle of another widget (its points),
    // as a cell of a list shows one; the menu belongs to that widget's
    // window.
    int RunMenuAt(const std::vector<PullDownMenuRow>& rows, void* gtkWidget, double x, double y, double width,
                  double height);
    bool IsMenuOpen() const { return menu_ != nullptr; }
    // Closes an open menu as Escape would.
    void CloseMenu();
    // The open menu (a GtkMenu*), null while closed.
    void* menu() const { return menu_; }

    // Whether the widget is the face of a pull-down list.
    static bool IsFace(void* gtkWidget);

    // Space or Return on the focused face: the owner runs the menu.
    std::function<void()> onActivate;

private:
    static void Clicked(void* button, void* self);
    // Under the face, or under the rectangle of the anchor widget.
    int Run(const std::vector<PullDownMenuRow>& rows, void* anchor, int x, int y, int width, int height);

    void* button_ = nullptr;  // GtkButton*, one reference held
    void* label_ = nullptr;   // GtkLabel* inside it
    void* menu_ = nullptr;    // GtkMenu* while running
};

}  // namespace zephon::ui
