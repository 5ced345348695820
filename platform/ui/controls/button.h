#pragma once
// A button of the native controls over one GTK toggle button, so that a
// button can change its kind after it was made, as the controls of the
// window layer do: a check button that draws its indicator is a check box;
// without the indicator it looks like a plain button, which is momentary for
// push and cool buttons (it falls back to off after each click) and keeps its
// state for check buttons. Radio buttons are GTK radio buttons from the
// start. The help button is round with a question mark; the disclosure
// triangle is an arrow that turns down while open.

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/widget.h"

namespace zephon::ui {

class Button {
public:
    enum class Kind { kPush, kCool, kCheckButton, kCheckBox, kRadio, kHelp, kDisclosure };

    // A radio button only with radio true; its kind cannot change later.
    explicit Button(bool radio = false);
    ~Button();
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // The widget to hand to a view; the button keeps a pointer to it.
    std::unique_ptr<Widget> TakeWidget();
    void* native() const { return button_; }

    void SetKind(Kind kind);
    Kind kind() const { return kind_; }
    bool IsRadio() const { return radio_; }

    void SetTitle(const std::string& title);
    std::string Title() const;
    // 0 off, 1 on, -1 mixed. Setting it sends no click.
    void SetState(int state);
    int State() const;

    // Title aligned left instead of centred.
    void SetAlignLeft(bool left);
    // Where the image goes: 0 none, 1 left of the title, 2 above it, 3 alone.
    void SetImagePosition(int position);
    void SetImage(void* gdkPixbuf);

    // The default button of its window (Return); false undoes it.
    void SetDefault(bool isDefault);
    bool IsDefault() const { return default_; }

    // Text in blue while on (check buttons), the theme's colour otherwise.
    void SetHighlightText(bool blue);

    // The size the button asks for with its title, in points.
    double NaturalWidth() const;

    // Called after each click by the user or the keyboard, once the state
    // changed.
    std::function<void()> onClicked;

    // The primary mouse button goes down on the button, and up again
    // wherever the pointer is then (before or after onClicked).
    std::function<void()> onPressed;
    std::function<void()> onReleased;
    // The pointer comes over the button and leaves it.
    std::function<void(bool inside)> onHover;

    // For the signal callbacks.
    void HandleClicked();

private:
    void UpdateLabel();

    void* button_ = nullptr;  // GtkToggleButton*, one reference held
    void* label_ = nullptr;   // GtkLabel* of the title
    void* image_ = nullptr;   // GtkImage*
    void* box_ = nullptr;     // GtkBox* holding image and title
    Kind kind_ = Kind::kCool;
    bool radio_ = false;
    bool default_ = false;
    bool alignLeft_ = false;
    int imagePosition_ = 0;
    bool settingState_ = false;
    std::string title_;
};

}  // namespace zephon::ui
