#pragma once
// The allowance MoveControlPixels makes for controls whose platform draws
// their bezel outside the frame they are given: per class, amounts in points
// by which the frame grows and moves. GTK draws every control inside its
// allocation, so the table in use holds zeros; a theme that draws outside
// sets its own.

enum class LBezelClass {
    kNone,
    kCoolButton,
    kCheckButton,  // check buttons and check boxes
    kOtherButton,  // push, help and disclosure buttons
    kComboBox,
    kPullDownList,
    kVolumeSlider,
    kTabView,
    kGroup,
    kScrollBar,
};

struct LBezelAmounts {
    int width = 0;
    int height = 0;
    int x = 0;  // added to x (negative: moves left)
    int y = 0;
};

struct LBezelTable {
    LBezelAmounts coolButton;
    LBezelAmounts checkButton;
    LBezelAmounts otherButton;
    LBezelAmounts comboBox;
    LBezelAmounts pullDownList;
    LBezelAmounts tabView;
    // A group grows by `width` and moves left by half of it in pixels.
    int groupWidth = 0;
    // A volume slider moves down by these character units.
    float sliderCharacterUnits = 0;
    // A scroll bar is centred across its thickness within the rectangle.
    bool centreScrollBar = false;
};

const LBezelTable& LGetBezelTable();
void LSetBezelTable(const LBezelTable& table);

// Applies the table's allowance for the class to a rectangle in pixels:
// each amount is px(n) = n points times the scale, truncated. The slider
// uses the window's character height in pixels, the scroll bar its
// thickness in pixels.
void LApplyBezel(LBezelClass kind, const LBezelTable& table, double scale, float charHeightPixels,
                 int scrollerThickness, int& x, int& y, int& width, int& height);
