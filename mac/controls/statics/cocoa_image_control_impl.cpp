/*
 * Wraps an ImageView widget in a native view. The image is kept in an LGuiCocoaImage, and its
 * largest representation is passed to the widget together with the image's size in points, so the
 * widget can fit it into its box. The box follows the frame, both at construction and on every
 * frame change. Both resource setters load through LGuiCocoaImage and pass the result to
 * setImageWithResourceImage, which can resize a zero-sized view to fit the image.
 */
#include "mac/controls/statics/cocoa_image_control_impl.h"

#include "platform/ui/thread_check.h"

LCocoaImageControlImpl::LCocoaImageControlImpl(const LNativeRect& rect)
    : LCocoaImageControlImpl(rect, std::make_unique<zephon::ui::ImageView>()) {}

LCocoaImageControlImpl::LCocoaImageControlImpl(const LNativeRect& rect, std::unique_ptr<zephon::ui::ImageView> view)
    : LNativeView(rect, view->TakeWidget()), view_(std::move(view)) {
    view_->SetBox(rect.size.width, rect.size.height);
}

void LCocoaImageControlImpl::setImageWithResourceID(int number) {
    LGuiCocoaImage loaded;
    loaded.LoadFromResource(number);
    setImageWithResourceImage(loaded.GetImage());
}

void LCocoaImageControlImpl::setImageWithResourceName(const char* name) {
    LGuiCocoaImage loaded;
    // A null name leaves the loaded image empty, so the view is cleared.
    if (name != nullptr) loaded.LoadFromResource(name);
    setImageWithResourceImage(loaded.GetImage());
}

void LCocoaImageControlImpl::setImageWithResourceImage(std::shared_ptr<NSImage> image) {
    zephon::ui::AssertMainThread();
    // image is moved away here, so the checks below read image_ instead.
    setImage(std::move(image));
    const LNativeRect f = frame();
    // The resize happens only when the frame has a zero width or height, and then both sizes
    // become the image's size.
    if (image_.IsValid() && (f.size.width == 0 || f.size.height == 0)) {
        int width = 0, height = 0;
        image_.GetSize(width, height);
        setFrameSize(LNativeSize{double(width), double(height)});
        setNeedsDisplay(true);
    }
}

void LCocoaImageControlImpl::setImage(std::shared_ptr<NSImage> image) {
    zephon::ui::AssertMainThread();
    image_.AssignAndRetain(std::move(image));
    const NSImage* shown = image_.GetImage().get();
    const CGImage* largest = shown != nullptr ? LGuiLargestRepresentation(*shown) : nullptr;
    // The largest picture, fitted as if it had the image's size in points.
    if (largest != nullptr && shown->size.width > 0 && shown->size.height > 0) {
        view_->SetImage(*largest, shown->size.width, shown->size.height);
    } else {
        view_->SetImage(zephon::paint::Image(), 0, 0);
    }
    setNeedsDisplay(true);
}

LNativeRect LCocoaImageControlImpl::shownImageRect() const {
    const LNativeRect b = bounds();
    const double w = view_->ShownWidth(), h = view_->ShownHeight();
    // Bounds of 40 x 40 with a shown size of 20 x 10 give the rectangle (10, 15, 20, 10).
    return LMakeRect((b.size.width - w) / 2, (b.size.height - h) / 2, w, h);
}

bool LCocoaImageControlImpl::mouseDown(const LNativeEvent&) {
    zephon::ui::AssertMainThread();
    loseEditControlFocus();
    // Editing focus is ended, and then false is returned.
    return false;
}

void LCocoaImageControlImpl::frameDidChange() {
    const LNativeRect f = frame();
    view_->SetBox(f.size.width, f.size.height);
}
