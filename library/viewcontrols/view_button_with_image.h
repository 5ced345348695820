/*
 * Button that paints its face, then the normal or hover image, then its border and focus
 * rectangle, so the frame is drawn over the image. Images are loaded as PNG from a resource id, or
 * taken from a buffer passed in a message.
 */
#pragma once
// A button that shows an image, with a second image while hovered.

#include "library/image/image.h"
#include "library/viewcontrols/view_button.h"

template <class P>
class LViewButtonWithImageTemplate : public LViewButtonTemplate<P> {
public:
    using Button = LViewButtonTemplate<P>;
    using typename Button::Box;
    using typename Button::Container;
    using typename Button::LPaintContext;

    // The load messages carry a resource id in their int field; the set messages carry an image
    // buffer.
    static constexpr int kViewMsgLoadImage = 0x0E000401;
    static constexpr int kViewMsgLoadHoverImage = 0x0E000402;
    static constexpr int kViewMsgSetImage = 0x120008B1;
    static constexpr int kViewMsgSetHoverImage = 0x120008B2;

    // Alignment 1 keeps the image centred rather than inset at one edge.
    LViewButtonWithImageTemplate(Container& parent, int id, const Box& rect) : Button(parent, id, rect, 1) {}

    void Paint(LPaintContext& context) override {
        this->PaintBackground(context);
        this->PaintImage(context, images);
        this->PaintBorder(context);
        this->PaintFocusRect(context);
    }

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case kViewMsgLoadImage:
                // The whole view is repainted after the load attempt, whatever its outcome.
                LImage::LoadResource(images.normal, message.IntGet(), LImage::kEncodingPNG);
                this->InvalidateView();
                return 1;
            case kViewMsgLoadHoverImage:
                LImage::LoadResource(images.hover, message.IntGet(), LImage::kEncodingPNG);
                this->InvalidateView();
                return 1;
            case kViewMsgSetImage:
                return TakeImage(message, images.normal);
            case kViewMsgSetHoverImage:
                return TakeImage(message, images.hover);
            default:
                return Button::MessageHandler(message);
        }
    }

    const LViewButtonImageData& GetImages() const { return images; }

private:
    // Returns 6 when the message holds no buffer or an invalid one, leaving the current image
    // untouched. Otherwise it assigns the buffer to the target. Nothing is invalidated here, so
    // the new image appears at the next paint.
    static int TakeImage(LViewMessage& message, LImageBuffer& target) {
        LImageBuffer* record = message.DataGet<LImageBuffer>();
        if (record == nullptr || !record->IsValid()) return 6;
        target.Assign(*record);
        return 1;
    }

    LViewButtonImageData images;
};
