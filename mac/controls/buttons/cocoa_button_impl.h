#pragma once
// LCocoaButtonImpl: every button of a window (push, cool, check button,
// check box, radio, help, disclosure triangle) over one GTK button whose
// kind follows the button type and bezel style set here. A button sends its
// down command when the mouse goes down on it and its up command (its id
// unless set otherwise) when a click ends: on release inside, or on any
// release once a down command is set; a disabled button sends nothing.
// Main thread only.

#include <memory>
#include <string>

#include "mac/paint/cg_types.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/native_view.h"
#include "platform/ui/controls/button.h"

class LCocoaRadioButtonGroupImpl;
class LCoolButtonContainer;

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
    // A cool (check) button with the id, parked at 0, -300, 500 x 30 points
    // until it is placed.
    static std::shared_ptr<LCocoaButtonImpl> coolButtonWithID(int id, LMacWindow* window);
    static std::shared_ptr<LCocoaButtonImpl> checkButtonWithID(int id, LMacWindow* window);
    // A radio button with the id and the text at the rectangle (points in
    // the group), made a subview of the group and joined to its buttons;
    // the group holds it.
    static LCocoaButtonImpl* radioButtonWithID(int id, const LNativeRect& rect, LMacWindow* window, const char* text,
                                               LCocoaRadioButtonGroupImpl* group);

    // The tag, which is also the up command.
    void setID(int id);
    // The command of a finished click; -1 keeps the earlier one unless a
    // down command is set.
    void setCommandUp(int command);
    // The command of the mouse going down (-1: none).
    void setCommandDown(int command);
    // The down command, or only the window's control refresh when none.
    void sendCommandDown();
    // The up command, then the tag when it is neither the up nor the down
    // command.
    void sendCommandUp();
    // A finished click (release inside, Space, the key equivalent).
    void handleClick();
    // The mouse went down on the button, and came up again anywhere.
    void mouseDownButton();
    void mouseUpButton();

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
    // Only with its tag "ahlp", which the window turns into its help.
    bool isTypeHelpButton() const {
        return type_ == kTypeMomentaryLight && bezel_ == kBezelHelp && tag() == kHelpButtonID;
    }
    static constexpr int kHelpButtonID = 0x61686C70;  // "ahlp"
    bool isTypeDisclosureTriangle() const { return type_ == kTypeOnOff && bezel_ == kBezelDisclosure; }
    int buttonType() const { return type_; }
    void setButtonTypeInt(int type) { type_ = type; }
    int bezelStyle() const { return bezel_; }
    // The latched down look, which only a check button shows.
    void setDown(bool down) { down_ = down; }
    bool isDown() const { return down_ && isTypeCheckButton(); }
    // From then on the container paints the button (no window here does).
    void handleCustomDrawWith(LCoolButtonContainer* container);
    bool isCustomDraw() const { return customDraw_; }
    LCoolButtonContainer* coolButtonContainer() const { return container_; }
    // The group view a radio button lies in; null for none.
    LCocoaRadioButtonGroupImpl* radioButtonGroup() const;

    void setTextAlignmentLeft();
    // The image above the title (position 5).
    void setTextBelowImage();
    // The image right of the title (position 3).
    void setTextLeftOfImage();
    // 0 no image, 1 image only, 2 image left of the title, 3 right of it,
    // 4 below it, 5 above it, 6 over it.
    enum : int { kImageNone, kImageOnly, kImageLeft, kImageRight, kImageBelow, kImageAbove, kImageOverlaps };
    void setImagePosition(int position);
    int imagePosition() const { return imagePosition_; }
    // The button's image: the resource with the number or the name, or the
    // image given; nothing shown when it does not load.
    void setImageWithResourceID(int number);
    void setImageWithResourceName(const char* name);
    void setImage(std::shared_ptr<NSImage> image);
    const std::shared_ptr<NSImage>& image() const { return image_.GetImage(); }
    // The title's colour over its whole length.
    void setTextColor(const NSColor& color);
    // A check box that allows it cycles on, off, mixed (GetCheckTriState).
    void setAllowsMixedState(bool allows) { button_.SetAllowsMixedState(allows); }
    bool allowsMixedState() const { return button_.AllowsMixedState(); }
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

    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    // In the dark theme a button other than a check box or radio button
    // rings its whole bounds while it has the focus; otherwise the
    // toolkit's own ring (false).
    bool focusRingMaskBounds(LNativeRect& mask) const;
    void drawFocusRingMask(zephon::paint::GraphicsContext& context) const;

    // LCocoaButtonImpl(LDarkTheme): the painter of the button's kind, kept
    // under that kind's key while the button is in the dark theme.
    void mouseDownDarkTheme();
    void mouseUpDarkTheme();
    void mouseEnteredDarkTheme();
    void mouseExitedDarkTheme();
    void deallocDarkTheme();
    // The key of the button's kind: check box, radio, disclosure, else push.
    const void* darkThemeKey() const;

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return widget().IsSensitive(); }
    bool acceptsFirstResponder() const override { return true; }

    LMacWindow* llibWindow() const { return pWindow; }
    zephon::ui::Button& button() { return button_; }

protected:
    void enableDarkThemeForView(bool on) override;
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override;

private:
    LCocoaButtonImpl(const LNativeRect& rect, LMacWindow* window, std::unique_ptr<zephon::ui::Button> button);
    void setKind(int type, int bezel, zephon::ui::Button::Kind kind);

    zephon::ui::Button& button_;
    std::unique_ptr<zephon::ui::Button> owned_;
    LMacWindow* pWindow = nullptr;
    int type_ = kTypeMomentaryLight;
    int bezel_ = kBezelRounded;
    int imagePosition_ = kImageNone;
    LGuiCocoaImage image_;
    LCoolButtonContainer* container_ = nullptr;
    bool customDraw_ = false;
    bool down_ = false;
    bool alignLeft_ = false;
    bool highlighted_ = false;
    std::string keyEquivalent_;
};
