#pragma once
// LCocoaImageControlImpl: a view that shows one picture without a frame,
// centred and scaled proportionally up or down to fit the view.

#include <memory>

#include "mac/paint/gui_image.h"
#include "mac/shell/native_view.h"

class LCocoaImageControlImpl : public LNativeView {
public:
    explicit LCocoaImageControlImpl(const LNativeRect& rect) : LNativeView(rect) {}
    // A control: enabled and disabled like the others.
    bool respondsToIsEnabled() const override { return true; }

    // Shows image resource `number`; a view of width or height 0 takes the
    // image's size. Nothing shown when the resource does not load.
    void setImageWithResourceID(int number);
    // Null shows nothing.
    void setImage(std::shared_ptr<NSImage> image);
    const std::shared_ptr<NSImage>& image() const { return image_.GetImage(); }

    void drawRect(zephon::ui::DrawContext& context, const LNativeRect& dirty) override;

private:
    LGuiCocoaImage image_;
};
