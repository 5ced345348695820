/*
 * Every load path writes into the one image buffer and then asks for a repaint. Paint recomputes
 * the target rect from the current view size and the image's pixel size each time. The size
 * queries answer in image pixels and give zero when no valid image is held.
 */
#pragma once
// An image scaled to the largest size of its aspect that fits the view and
// centred in it (enlarged as well as reduced). It comes from a picture
// resource, a file or an image buffer; a failed load is not reported.

#include "library/image/buffer/image_buffer.h"
#include "library/image/image.h"
#include "library/image/scale/image_scale.h"
#include "library/view/view_control_with_tip.h"

template <class P>
class LViewImagePNGTemplate : public LViewControlWithTipTemplate<P> {
public:
    using Base = LViewControlWithTipTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;
    using typename Base::LPaintContext;

    static constexpr int kViewMsgLoadFile = 0x0A000405;
    static constexpr int kViewMsgLoadResource = 0x0E000401;
    static constexpr int kViewMsgSetImage = 0x12000E29;
    static constexpr int kViewMsgGetImageBox = 0x10000E2A;
    static constexpr int kViewMsgGetImageWidth = 0x1C000401;
    static constexpr int kViewMsgGetImageHeight = 0x1C000402;
    static constexpr unsigned kLoadWaitMs = 3000;

    LViewImagePNGTemplate(Container& parent, int id, Box rect) : Base(parent, id, rect) {}

    // The largest rect of the image's aspect inside the view, centred; empty
    // when there is nothing to paint.
    Box GetImageRect() const {
        const Box& r = this->GetRect();
        const float W = r.GetWidth();
        const float H = r.GetHeight();
        // When there is no valid image or a side is zero, the result is an empty box, and this
        // happens before the ratio divides by the height.
        if (!image.IsValid() || W == 0.0f || H == 0.0f || image.GetWidthPixels() == 0 || image.GetHeightPixels() == 0)
            return Box();
        const float ratio = static_cast<float>(image.GetWidthPixels()) / static_cast<float>(image.GetHeightPixels());
        float w, h;
        // For example, a 200x100 view holding a 400x100 image has ratio 4, which is above 2. So
        // h=100 and w=400, and since w exceeds 200 it becomes w=200 and h=50, centred at y offset
        // 25. The second clamp in each branch keeps the rect inside the view in both directions.
        if (ratio > W / H) {
            h = H;
            w = h * ratio;
            if (w > W) {
                w = W;
                h = w / ratio;
            }
        } else {
            w = W;
            h = w / ratio;
            if (h > H) {
                h = H;
                w = h * ratio;
            }
        }
        const float x = r.GetLeft() + (W - w) / 2.0f;
        const float y = r.GetTop() + (H - h) / 2.0f;
        return Box(x, y, x + w, y + h);
    }

    void Paint(LPaintContext& context) override {
        const Box box = GetImageRect();
        if (box.IsEmpty()) return;
        // The image is drawn with bicubic interpolation at the subclass-adjustable opacity.
        context.DrawImage(image, box.GetLeft(), box.GetTop(), box.GetWidth(), box.GetHeight(), opacity,
                          kLImageInterpolationBicubic);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgLoadFile: {
                char path[kViewTextSize] = "";
                message.StringGet(path);
                // The load waits up to kLoadWaitMs and its result is not checked. The view is
                // invalidated whether or not the load worked.
                LImage::Load(image, path, kLoadWaitMs);
                this->InvalidateView();
                return 1;
            }
            case kViewMsgLoadResource:
                LImage::LoadResource(image, message.IntGet(), LImage::kEncodingPNG);
                this->InvalidateView();
                return 1;
            case kViewMsgSetImage: {
                const LImageBuffer* record = message.DataGet<const LImageBuffer>();
                // A message without an image buffer returns 6 and leaves the current image
                // unchanged.
                if (record == nullptr) return 6;
                LImageBufferAllocateAndCopy(image, *record);
                this->InvalidateView();
                return 1;
            }
            case kViewMsgGetImageBox: {
                // The box starts at the origin and spans the image's own pixel size, not the
                // view's rect. The handler returns 6 when DataSet does not report kResultNew.
                const Box box(0.0f, 0.0f, static_cast<float>(Width()), static_cast<float>(Height()));
                return message.DataSet(box) == LViewMessage::kResultNew ? 1 : 6;
            }
            case kViewMsgGetImageWidth:
                message.ViewPosSet(static_cast<float>(Width()));
                return 1;
            case kViewMsgGetImageHeight:
                message.ViewPosSet(static_cast<float>(Height()));
                return 1;
            // The control reports itself as not reachable by arrow-key navigation.
            case kViewMsgArrowNavigable:
                message.BoolSet(false);
                return 1;
            default:
                return Base::MessageHandler(message);
        }
    }

    const LImageBuffer& GetImage() const { return image; }

protected:
    // The picture shown and its opacity; a subclass may swap both.
    LImageBuffer image;
    float opacity = 1.0f;

private:
    // These give 0 when the buffer is invalid, so the size queries never read an invalid image's
    // dimensions.
    int Width() const { return image.IsValid() ? image.GetWidthPixels() : 0; }
    int Height() const { return image.IsValid() ? image.GetHeightPixels() : 0; }
};
