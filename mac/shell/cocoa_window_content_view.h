#pragma once
// LCocoaWindowContentView: the content view of every window. It paints the
// window background (the dark grey 75, 75, 75 in the dark theme) and enables
// or disables all of the window's controls at once.

#include <memory>
#include <vector>

#include "mac/shell/cocoa_view_base.h"

// Paints a window's background in place of the plain fill; attached under
// kPaintBackgroundKey (the painted backgrounds build on it).
class LPaintBackgroundHook : public LAssociatedObject {
public:
    virtual void EvPaint(zephon::ui::DrawContext& context, const LNativeRect& bounds) = 0;
    virtual void EvFrameChange() = 0;
};

extern const unsigned char kPaintBackgroundKey;

class LCocoaWindowContentView : public LCocoaViewBase {
public:
    static constexpr int kDarkGrey = 75;

    LCocoaWindowContentView(const LNativeRect& rect, LMacWindow* window);

    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;
    void frameDidChange() override;
    void setEnabled(bool enabled) override;
    bool isEnabled() const override;
    bool respondsToIsEnabled() const override { return true; }
    bool isOpaque() const override { return opaque_; }
    void setOpaqueView(bool opaque) { opaque_ = opaque; }

    bool isParentEmbeddedWindow() const { return _isParentEmbeddedWindow; }
    void setIsParentEmbeddedWindow(bool flag) { _isParentEmbeddedWindow = flag; }
    bool hasDarkBackground() const { return _hasDarkBackground; }
    void setHasDarkBackground(bool dark);
    void setCurrentRadioButtonGroup(LNativeView* group);
    LNativeView* currentRadioButtonGroup() const { return _currentRadioButtonGroup; }

private:
    // Held weakly: a control that goes while the window is disabled is
    // never taken for one made later.
    std::vector<std::weak_ptr<LNativeView>> arrDisabledChildren;
    std::vector<std::shared_ptr<LNativeView>> arrRBGroups;
    bool enabled_ = true;
    bool _isParentEmbeddedWindow = false;
    bool _hasDarkBackground = false;
    bool opaque_ = true;
    LNativeView* _currentRadioButtonGroup = nullptr;
};
