#pragma once
// A picture of a window (GtkImage) without a frame: the image is scaled by
// us, proportionally up or down, to fit the box it is given and centred in
// it, in the widget's device pixels (so it stays sharp at any scale).
// Main thread only.

#include <memory>

#include "platform/paint/image.h"
#include "platform/ui/widget.h"

namespace zephon::ui {

class ImageView {
public:
    ImageView();
    ~ImageView();
    ImageView(const ImageView&) = delete;
    ImageView& operator=(const ImageView&) = delete;

    std::unique_ptr<Widget> TakeWidget();

    // The image, whose own size is width x height points (its pixels may
    // be more); an empty image or size shows nothing.
    void SetImage(const paint::Image& image, double width, double height);
    // The box (points) the image is fitted into.
    void SetBox(double width, double height);
    // The shown picture's size in points (0 x 0 when none).
    double ShownWidth() const { return shownWidth_; }
    double ShownHeight() const { return shownHeight_; }

    // The largest scale that fits width x height into the box, keeping the
    // proportions; 0 when either is empty.
    static double FitScale(double width, double height, double boxWidth, double boxHeight);

    // Shows the image in the GtkImage at width x height points, drawn in
    // the widget's device pixels; an empty image or size clears it.
    static void ShowScaled(void* gtkImage, const paint::Image& image, double width, double height);

    // For the signal callbacks.
    void Rebuild();

private:
    void* image_ = nullptr;  // GtkImage*, one reference held
    std::unique_ptr<Widget> widget_;
    paint::Image source_;
    double sourceWidth_ = 0;
    double sourceHeight_ = 0;
    double boxWidth_ = 0;
    double boxHeight_ = 0;
    double shownWidth_ = 0;
    double shownHeight_ = 0;
};

}  // namespace zephon::ui
