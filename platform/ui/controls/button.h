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

#include "platform/paint/image.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

class RadioGroup;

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
    // A radio button joins the group, off.
    void JoinRadioGroup(RadioGroup& group);

    void SetTitle(const std::string& title);
    std::string Title() const;
    // 0 off, 1 on, -1 mixed. Setting it sends no click. Turning a radio
    // button on turns the others of its group off.
    void SetState(int state);
    int State() const;
    // A click on a check box or check button that allows the mixed state
    // goes from on to off, off to mixed and mixed to on; without it, from
    // mixed or off to on and from on to off.
    void SetAllowsMixedState(bool allows) { allowsMixed_ = allows; }
    bool AllowsMixedState() const { return allowsMixed_; }

    // Title aligned left instead of centred.
    void SetAlignLeft(bool left);
    // Without a border the button shows its image alone until pressed.
    void SetBordered(bool bordered);
    // Where the image goes.
    enum class ImagePosition { kNone, kOnly, kLeft, kRight, kBelow, kAbove, kOverlaps };
    void SetImagePosition(ImagePosition position);
    // The image shown at the size in points (an empty image: none).
    void SetImage(const paint::Image& image, double width, double height);
    // The title's colour (components 0 to 1); Reset goes back to the theme's.
    void SetTextColor(double red, double green, double blue);
    void ResetTextColor();
    // The keyboard focus is on the button and shown.
    bool HasVisibleFocus() const;

    // The default button of its window (Return); false undoes it.
    void SetDefault(bool isDefault);
    bool IsDefault() const { return default_; }

    // Text in blue while on (check buttons), the colour set or the theme's
    // otherwise.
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
    void UpdateLabelColour();
    bool highlighted_ = false;

    void* button_ = nullptr;  // GtkToggleButton*, one reference held
    void* label_ = nullptr;   // GtkLabel* of the title
    void* image_ = nullptr;   // GtkImage*
    void* box_ = nullptr;     // GtkBox* holding image and title
    Kind kind_ = Kind::kCool;
    bool radio_ = false;
    bool default_ = false;
    bool alignLeft_ = false;
    ImagePosition imagePosition_ = ImagePosition::kNone;
    bool allowsMixed_ = false;
    int lastState_ = 0;
    bool hasTextColor_ = false;
    double textColor_[3] = {0, 0, 0};
    void* radioOff_ = nullptr;  // GtkRadioButton* that holds the "on" while this is off, one reference held
    bool settingState_ = false;
    std::string title_;
};

}  // namespace zephon::ui
