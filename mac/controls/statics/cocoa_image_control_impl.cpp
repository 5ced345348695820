#include "mac/controls/statics/cocoa_image_control_impl.h"

#include <algorithm>

#include "platform/paint/graphics_context.h"
#include "platform/ui/thread_check.h"

void LCocoaImageControlImpl::setImageWithResourceID(int number) {
    zephon::ui::AssertMainThread();
    LGuiCocoaImage loaded;
    if (!loaded.LoadFromResource(number)) {
        setImage(nullptr);
        return;
    }
    setImage(loaded.GetImage());
    const LNativeRect f = frame();
    if (f.size.width == 0 || f.size.height == 0) {
        int width = 0, height = 0;
        image_.GetSize(width, height);
        setFrameSize(LNativeSize{double(width), double(height)});
    }
}

void LCocoaImageControlImpl::setImage(std::shared_ptr<NSImage> image) {
    zephon::ui::AssertMainThread();
    image_.AssignAndRetain(std::move(image));
    setNeedsDisplay(true);
}

void LCocoaImageControlImpl::drawRect(zephon::ui::DrawContext& context, const LNativeRect&) {
    zephon::ui::AssertMainThread();
    int width = 0, height = 0;
    image_.GetSize(width, height);
    const LNativeRect b = bounds();
    if (width <= 0 || height <= 0 || b.size.width <= 0 || b.size.height <= 0) return;
    const double scale = std::min(b.size.width / width, b.size.height / height);
    const double w = width * scale, h = height * scale;
    const CGRect place{{(b.size.width - w) / 2, (b.size.height - h) / 2}, {w, h}};
    const std::unique_ptr<CGContext> graphics = CGContext::CreateForCairo(context.native(), b.size.height);
    image_.Draw(graphics.get(), place, CGRect{}, 1.0);
}
