#pragma once
// The dark painters of the buttons: LButtonDark (push, cool, check and help
// buttons), LCheckBoxDark, LRadioButtonDark and LDisclosureButtonDark. Each
// is made for one button when it enters the dark theme and kept under its
// kind's key on the button; it draws in backing pixels with the geometry of
// dark_button_geometry.h and reads the button's state at paint time.

#include "library/foundation/rectangle.h"
#include "mac/paint/cg_types.h"

class LCocoaButtonImpl;
class LWindow;

class LButtonDark {
public:
    explicit LButtonDark(LCocoaButtonImpl* view);
    void Draw(CGContext& ctx, const RECT& rect);
    void SetHot(bool hot);
    void SetPressed(bool pressed);
    bool IsHot() const { return hot_; }
    bool IsPressed() const { return pressed_; }
    bool IsPushButton() const { return kind_ == 0; }
    bool IsCoolButton() const { return kind_ == 1; }
    bool IsHelpButton() const { return kind_ == 2; }

private:
    void Update();
    void DrawPushButton(CGContext& ctx, const RECT& rect);
    void DrawCoolButton(CGContext& ctx, const RECT& rect);
    void DrawHelpButton(CGContext& ctx, const RECT& rect);

    LCocoaButtonImpl* view_;
    bool hot_ = false;
    bool pressed_ = false;
    int kind_ = -1;  // 0 push, 1 cool or check button, 2 help, -1 draws nothing
    LWindow* window_;
};

class LCheckBoxDark {
public:
    explicit LCheckBoxDark(LCocoaButtonImpl* view);
    void Draw(CGContext& ctx, const RECT& rect);
    void SetHot(bool hot);
    bool IsHot() const { return hot_; }
    bool GetCheck() const;

private:
    LCocoaButtonImpl* view_;
    bool hot_ = false;
    LWindow* window_;
};

class LRadioButtonDark {
public:
    explicit LRadioButtonDark(LCocoaButtonImpl* view);
    void Draw(CGContext& ctx, const RECT& rect);
    void SetHot(bool hot);
    bool IsHot() const { return hot_; }
    bool GetRadioCheck() const;

private:
    LCocoaButtonImpl* view_;
    bool hot_ = false;
    LWindow* window_;
};

class LDisclosureButtonDark {
public:
    explicit LDisclosureButtonDark(LCocoaButtonImpl* view);
    void Draw(CGContext& ctx, const RECT& rect);
    // Only stored: the next paint shows it.
    void SetHot(bool hot) { hot_ = hot; }
    bool IsHot() const { return hot_; }
    bool GetDisclosureOpen() const;

private:
    LCocoaButtonImpl* view_;
    bool hot_ = false;
    LWindow* window_;
};
