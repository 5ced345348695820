#pragma once
// LCocoaGroupImpl: a titled group box (a line frame with its title at the
// top, or no title). It keeps an enabled state of its own, which only its
// dark look shows (veiled while disabled). Main thread only.

#include <memory>
#include <string>

#include "mac/shell/native_view.h"
#include "platform/ui/controls/group_box.h"

class LCocoaGroupImpl : public LNativeView {
public:
    // initWithRect:withTitle:
    LCocoaGroupImpl(const LNativeRect& rect, const char* title);

    // A non-empty title stands at the top; an empty one shows no title.
    void setTitle(const char* title);
    const std::string& title() const { return box_->Title(); }
    bool showsTitle() const { return box_->ShowsTitle(); }

    bool respondsToIsEnabled() const override { return true; }
    bool isEnabled() const override { return enabled_; }
    // Stored, and always redrawn: the dark look veils a disabled box.
    void setEnabled(bool enabled) override;

    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;

protected:
    // LCocoaGroupImpl(LDarkTheme)
    void enableDarkThemeForView(bool on) override;
    void drawRectDarkThemeWithContext(const RECT& rect, zephon::paint::GraphicsContext& context) override;

private:
    LCocoaGroupImpl(const LNativeRect& rect, const char* title, std::unique_ptr<zephon::ui::GroupBox> box);

    std::unique_ptr<zephon::ui::GroupBox> box_;
    bool enabled_ = true;
};
