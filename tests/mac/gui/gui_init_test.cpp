// The start of the interface: after it, pictures load through the image
// codecs as the windows will load their icons.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include "gui_fixture.h"
#include "library/image/image.h"
#include "library/image/iterate/image_iterator.h"
#include "mac/gui/gui_init.h"

namespace {

// A PNG of two RGBA pixels: opaque red, then opaque blue.
const unsigned char kRedBluePng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f,
    0x8a, 0x00, 0x00, 0x00, 0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x42, 0xff, 0x01, 0x0f, 0xf9, 0x03, 0xfd, 0x98, 0x79, 0xd7, 0x00, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class GuiInitTest : public GuiTest {};

TEST_F(GuiInitTest, PicturesLoadOnceTheInterfaceHasStarted) {
    ASSERT_TRUE(LGuiInit());
    LImageBuffer image;
    ASSERT_EQ(LImage::Load(image, kRedBluePng, sizeof kRedBluePng, LImage::kEncodingPNG), 32);
    ASSERT_EQ(image.GetWidthPixels(), 2);
    ASSERT_EQ(image.GetHeightPixels(), 1);
    LImageConstIterator it(image, kLImageScanRowsTopLeftToRight);
    EXPECT_EQ(it.Read().GetValue(), LPixelColour(255, 0, 0).GetValue());
    it.Next();
    EXPECT_EQ(it.Read().GetValue(), LPixelColour(0, 0, 255).GetValue());
}

// Text is measured unhinted so that sizes scale with the font; a change of
// the desktop's font settings hands the screen new options, which must stay so.
TEST_F(GuiInitTest, TextMetricsStayUnhintedWhenTheDesktopFontsChange) {
    ASSERT_TRUE(LGuiInit());
    GdkScreen* screen = gdk_screen_get_default();
    ASSERT_NE(gdk_screen_get_font_options(screen), nullptr);
    EXPECT_EQ(cairo_font_options_get_hint_metrics(gdk_screen_get_font_options(screen)), CAIRO_HINT_METRICS_OFF);
    for (const char* style : {"hintfull", "hintnone"}) {
        SCOPED_TRACE(style);
        g_object_set(gtk_settings_get_default(), "gtk-xft-hinting", 1, "gtk-xft-hintstyle", style, nullptr);
        const cairo_font_options_t* options = gdk_screen_get_font_options(screen);
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(cairo_font_options_get_hint_metrics(options), CAIRO_HINT_METRICS_OFF);
    }
}

}  // namespace
