#pragma once
// The icon of a toolbar item: the loaded picture, kept in colour and in grey
// so that enabling swaps them without a reload. It reports no clicks: the
// item around it sends the one command a click stands for.

#include "library/image/buffer/image_buffer.h"
#include "library/image/process/black_and_white.h"
#include "library/image/process/image_process.h"
#include "library/viewcontrols/view_image_png.h"

template <class P>
class LViewToolbarImageTemplate : public LViewImagePNGTemplate<P> {
public:
    using Base = LViewImagePNGTemplate<P>;
    using typename Base::Box;
    using typename Base::Container;

    LViewToolbarImageTemplate(Container& parent, int id, const Box& rect) : Base(parent, id, rect) {}

    int MessageHandler(LViewMessage message) override {
        switch (message.IdGet()) {
            case Base::kViewMsgLoadResource: {
                Base::MessageHandler(message);
                colour.Destroy();
                grey.Destroy();
                if (this->image.IsValid()) {
                    LImageBufferAllocateAndCopy(colour, this->image);
                    grey.AllocateNewBuffer(colour.GetFormat());
                    LImageProcessBlackAndWhite process;
                    LApplyImageProcess(grey, colour, process);
                }
                this->InvalidateView();
                return 1;
            }
            case kViewMsgSetEnabled: {
                const bool value = message.BoolGet();
                if (value == this->IsEnabled()) return 1;
                Base::MessageHandler(message);
                const LImageBuffer& shown = value ? colour : grey;
                if (shown.IsValid()) LImageBufferAllocateAndCopy(this->image, shown);
                this->opacity = value ? 1.0f : 0.5f;
                this->InvalidateView();
                return 1;
            }
            default:
                return Base::MessageHandler(message);
        }
    }

    // A press on the icon belongs to the item: a command of its own here would
    // reach the window as a second command (id 100) after the item's.
    int EventHandler(LViewEvent event) override {
        switch (event.IdGet()) {
            case kViewEvLButtonDown:
            case kViewEvLButtonUp:
            case kViewEvDoubleClick:
                return 0;
            default:
                return Base::EventHandler(event);
        }
    }

    const LImageBuffer& GetColourCopy() const { return colour; }
    const LImageBuffer& GetGreyCopy() const { return grey; }
    float GetOpacity() const { return this->opacity; }

private:
    LImageBuffer colour;
    LImageBuffer grey;
};
