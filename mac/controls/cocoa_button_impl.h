#pragma once
// LCocoaButtonImpl: every button of a window (push, cool, check button,
// check box, radio, help, disclosure triangle) over one GTK button whose
// kind follows the button type and bezel style set here. A click sends the
// button's command (its id) to its window. Main thread only.

#include <string>

#include "mac/shell/native_view.h"
#include "platform/ui/controls/button.h"

class LCocoaRadioButtonGroupImpl;

class LCocoaButtonImpl : public LNativeView {
public:
    // Platform button types and bezel styles the kinds are made of.
    enum : int {
        kTypeMomentaryLight = 0,
        kTypePushOnPushOff = 1,
        kTypeSwitch = 3,
        kTypeRadio = 4,
        kTypeOnOff = 6,
        kTypeMomentaryPushIn = 7,
    };
    enum : int { kBezelRounded = 1, kBezelSquare = 2, kBezelDisclosure = 5, kBezelShadowlessSquare = 6, kBezelHelp = 9 };

    // A button with an empty title for the window (initWithRect:llibWindow:);
    // a radio button when radio is true (the radio buttons of a group).
    LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, bool radio = false);
    ~LCocoaButtonImpl() override;

    // The tag, which is also the command of a click.
    void setID(int id);
    // Sends the command stored for the click to the window.
    void handleClick();

    void setText(const char* text);
    // Copies at most 259 characters and a terminator.
    void getText(char* out) const;
    std::string title() const { return button_.Title(); }

    void setTypePushButton();
    void setTypeCoolButton();
    void setTypeCheckButton();
    void setTypeCheckBox();
    void setTypeRadioButton();
    void setTypeHelpButton();
    void setTypeDisclosureTriangle();
    bool isTypePushButton() const { return type_ == kTypeMomentaryLight && bezel_ == kBezelRounded; }
    bool isTypeCoolButton() const override { return type_ == kTypeMomentaryPushIn; }
    bool isTypeCheckButton() const { return type_ == kTypePushOnPushOff; }
    bool isTypeCheckBox() const { return type_ == kTypeSwitch; }
    bool isTypeRadioButton() const { return type_ == kTypeRadio; }
    bool isTypeHelpButton() const { return type_ == kTypeMomentaryLight && bezel_ == kBezelHelp; }
    bool isTypeDisclosureTriangle() const { return type_ == kTypeOnOff && bezel_ == kBezelDisclosure; }
    int buttonType() const { return type_; }
    int bezelStyle() const { return bezel_; }
    // Buttons drawn by the system's own painters; none of these.
    bool isCustomDraw() const { return false; }
    // The group view a radio button lies in; null for none.
    LCocoaRadioButtonGroupImpl* radioButtonGroup() const;

    void setTextAlignmentLeft();
    void setTextBelowImage();
    // 0 no image, 1 image left of the title, 2 above it, 3 image only.
    void setImagePosition(int position);
    int imagePosition() const { return imagePosition_; }
    bool isTextAlignedLeft() const { return alignLeft_; }
    // Blue text while a check button is on, the theme's colour otherwise.
    void updateCheckTypeTextColor();
    bool isCheckTextHighlighted() const { return highlighted_; }

    // "\r" makes the button its window's default (Return); Escape reaches
    // the Cancel button through the window's cancel key.
    void setKeyEquivalent(const char* key) override;
    const std::string& keyEquivalent() const { return keyEquivalent_; }

    // 0 off, 1 on, -1 mixed.
    void setState(int state) { button_.SetState(state); }
    int state() const { return button_.State(); }
    // The width the title asks for, in points.
    double intrinsicContentWidth() const { return button_.NaturalWidth(); }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    bool acceptsFirstResponder() const override { return true; }

    LMacWindow* llibWindow() const { return pWindow; }
    zephon::ui::Button& button() { return button_; }

private:
    LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::Button> button);
    void setKind(int type, int bezel, zephon::ui::Button::Kind kind);

    zephon::ui::Button& button_;
    std::unique_ptr<zephon::ui::Button> owned_;
    LMacWindow* pWindow = nullptr;
    int type_ = kTypeMomentaryLight;
    int bezel_ = kBezelRounded;
    int imagePosition_ = 0;
    bool alignLeft_ = false;
    bool highlighted_ = false;
    std::string keyEquivalent_;
};
