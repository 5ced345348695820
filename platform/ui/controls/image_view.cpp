/*
 * Holds a source image with its size in points and a box in points; each change to either, or to
 * the widget's scale factor, runs Rebuild, which fits the image to the box with FitScale and
 * renders it through ShowScaled into a surface of the widget's device pixels.
 */
#include "platform/ui/controls/image_view.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/thread_check.h"

namespace zephon::ui {
namespace {

// A new scale factor needs the picture drawn again at the new number of device pixels.
void OnScaleChanged(GObject*, GParamSpec*, gpointer data) { static_cast<ImageView*>(data)->Rebuild(); }

}  // namespace

ImageView::ImageView() {
    AssertMainThread();
    GtkWidget* image = gtk_image_new();
    g_object_ref_sink(image);
    gtk_widget_show(image);
    image_ = image;
    widget_ = std::make_unique<Widget>(image);
    g_signal_connect(image, "notify::scale-factor", G_CALLBACK(OnScaleChanged), this);
}

ImageView::~ImageView() {
    AssertMainThread();
    g_signal_handlers_disconnect_matched(image_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
    g_object_unref(image_);
}

std::unique_ptr<Widget> ImageView::TakeWidget() { return std::move(widget_); }

void ImageView::SetImage(const paint::Image& image, double width, double height) {
    AssertMainThread();
    source_ = image;
    sourceWidth_ = width;
    sourceHeight_ = height;
    Rebuild();
}

void ImageView::SetBox(double width, double height) {
    AssertMainThread();
    // An unchanged box does not render again.
    if (width == boxWidth_ && height == boxHeight_) return;
    boxWidth_ = width;
    boxHeight_ = height;
    Rebuild();
}

double ImageView::FitScale(double width, double height, double boxWidth, double boxHeight) {
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0) return 0;
    // The smaller ratio keeps the whole image inside: 200 x 100 in a 100 x 100 box gives min(0.5,
    // 1.0) = 0.5, shown at 100 x 50.
    return std::min(boxWidth / width, boxHeight / height);
}

void ImageView::ShowScaled(void* gtkImage, const paint::Image& image, double width, double height) {
    AssertMainThread();
    GtkImage* view = GTK_IMAGE(gtkImage);
    if (!image.IsValid() || width <= 0 || height <= 0) {
        gtk_image_clear(view);
        return;
    }
    // At a scale factor of 2, 100 x 50 points become a 200 x 100 pixel surface; a size below one
    // pixel becomes 1.
    const int deviceScale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(view)));
    const int pixelsWide = std::max(1, int(std::lround(width * deviceScale)));
    const int pixelsHigh = std::max(1, int(std::lround(height * deviceScale)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh);
    cairo_t* cr = cairo_create(surface);
    // Maps the whole image, whatever its pixel count, onto the surface.
    cairo_scale(cr, double(pixelsWide) / image.Width(), double(pixelsHigh) / image.Height());
    cairo_set_source_surface(cr, image.native(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // With the device scale set, GTK takes the surface as width x height points.
    cairo_surface_set_device_scale(surface, deviceScale, deviceScale);
    gtk_image_set_from_surface(view, surface);
    cairo_surface_destroy(surface);
}

void ImageView::Rebuild() {
    // An invalid image gets scale 0, so the shown size is 0 x 0 and ShowScaled clears the view.
    const double fit = source_.IsValid() ? FitScale(sourceWidth_, sourceHeight_, boxWidth_, boxHeight_) : 0;
    shownWidth_ = sourceWidth_ * fit;
    shownHeight_ = sourceHeight_ * fit;
    // GtkImage centres the picture in its allocation.
    ShowScaled(image_, source_, shownWidth_, shownHeight_);
}

}  // namespace zephon::ui
