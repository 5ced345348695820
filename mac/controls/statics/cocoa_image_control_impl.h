#pragma once
// LCocoaImageControlImpl: a view that shows one picture without a frame,
// centred and scaled proportionally up or down to fit the view. It has no
// dark look of its own. Main thread only.

#include <memory>

#include "mac/paint/gui_image.h"
#include "mac/shell/native_view.h"
#include "platform/ui/controls/image_view.h"

class LCocoaImageControlImpl : public LNativeView {
public:
    // initWithRect:
    explicit LCocoaImageControlImpl(const LNativeRect& rect);
    // A control: enabled and disabled like the others.
    bool respondsToIsEnabled() const override { return true; }

    // Shows the image resource with the number or the name, or the image
    // given; a view of width or height 0 then takes the image's size (in
    // points), one of both sizes keeps its own. A resource that does not
    // load leaves the view empty.
    void setImageWithResourceID(int number);
    void setImageWithResourceName(const char* name);
    void setImageWithResourceImage(std::shared_ptr<NSImage> image);
    // Shows the image (null: nothing) and keeps the view's size.
    void setImage(std::shared_ptr<NSImage> image);
    const std::shared_ptr<NSImage>& image() const { return image_.GetImage(); }
    // Where the picture stands now, in points of the view.
    LNativeRect shownImageRect() const;

    // A click first ends text editing in the window.
    bool mouseDown(const LNativeEvent& event) override;

protected:
    void frameDidChange() override;

private:
    LCocoaImageControlImpl(const LNativeRect& rect, std::unique_ptr<zephon::ui::ImageView> view);

    std::unique_ptr<zephon::ui::ImageView> view_;
    LGuiCocoaImage image_;
};
