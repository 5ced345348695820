#pragma once
// LCocoaDropDownButton: the hand-drawn button of a toolbar's drop-down item.
// The split type has an icon part (the item's own command) and a narrow
// arrow part on the right (its drop-down command); the whole type has one
// face that stands for the drop-down command. The button sends no command
// itself: a click completed over it runs its action, whose receiver reads
// isSplitTypeArrowClicked to tell the parts apart. A press is tracked in
// the toolkit's implicit grab: leaving the button clears the pressed look,
// coming back shows it again, and a release outside sends nothing.
// Coordinates are points, y downward from the top.

#include <functional>

#include "mac/paint/cg_types.h"
#include "mac/paint/gui_image.h"
#include "mac/shell/native_view.h"

class LCocoaDropDownButton : public LNativeView {
public:
    // The frames the native toolbar makes them with.
    static constexpr double kSplitWidth = 65, kWholeWidth = 58, kHeight = 42;
    static constexpr double kIconSize = 32;

    // initWithFrame:type:.
    LCocoaDropDownButton(const LNativeRect& frame, bool whole);

    // The six colours of the current mode; until the first call nothing but
    // the icon is drawn.
    void updateColors();
    bool hasColors() const { return hasColors_; }
    bool darkMode() const { return darkMode_; }
    // Does not remake the colours.
    void setDarkMode(bool dark) { darkMode_ = dark; }

    // Loads the icon and makes its pressed and disabled looks.
    void setIconID(int id);
    int iconID() const { return iconID_; }
    void setWholeType() { whole_ = true; }
    bool isWholeType() const { return whole_; }
    bool isFlipped() const { return true; }

    // The last press counted as a press of the arrow part (always for the
    // whole type); kept after the click for the action's receiver.
    bool isSplitTypeArrowClicked() const { return arrowClicked_; }
    int dropDownCommand() const { return dropDownCommand_; }
    void setDropDownCommand(int command) { dropDownCommand_ = command; }
    // The button's state (1 on, 0 off): a selected toolbar item is on.
    void setState(int state) { state_ = state; }
    int state() const { return state_; }
    // A press is under way and the pointer is over the button.
    bool isClicked() const { return clicked_; }

    // The target's action, run at a release over the button.
    std::function<void(LCocoaDropDownButton&)> action;

    // Whether a press at x (points from the left) of a split button of that
    // width belongs to the arrow part.
    static bool IsArrowPartAt(double width, double x);

    struct Colors {
        double start, end, border, arrow;  // grey levels of 255, opaque
        double disabledAlpha;              // of the border and arrow when disabled
    };
    static Colors ColorsFor(bool dark);

    // Where the parts are drawn in a rectangle r.
    struct Layout {
        CGPoint icon;      // top-left of the 32-point icon
        CGPoint arrow;     // top-left of the arrow's triangle
        CGRect face;       // the whole type's pressed face
        CGRect arrowFace;  // the split type's pressed arrow part
        double divider;    // x of the split type's divider
    };
    static Layout LayoutFor(bool whole, const CGRect& r);

    // Paints the button into r (the whole bounds on a full redraw).
    void paint(CGContext& context, const CGRect& r) const;

    // A disabled button looks washed out but still tracks presses and runs
    // its action: its receiver checks isEnabled.
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return enabled_; }

    bool mouseDown(const LNativeEvent& event) override;
    bool mouseDragged(const LNativeEvent& event) override;
    bool mouseUp(const LNativeEvent& event) override;
    bool mouseEntered(const LNativeEvent* event) override;
    bool mouseExited(const LNativeEvent* event) override;
    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& rect) override;

private:
    // The event's point in the button; false when the button is not on screen.
    bool locationOf(const LNativeEvent& event, CGPoint& point) const;
    bool inside(const CGPoint& point) const;
    void setClicked(bool clicked);

    bool whole_ = false;
    bool enabled_ = true;
    bool arrowClicked_ = false;
    bool clicked_ = false;
    bool tracking_ = false;
    bool darkMode_ = false;
    bool hasColors_ = false;
    Colors colors_{};
    int iconID_ = 0;
    int state_ = 0;
    int dropDownCommand_ = 0;
    LGuiCocoaImage imgNormal_, imgHighlighted_, imgDisabled_;
};
