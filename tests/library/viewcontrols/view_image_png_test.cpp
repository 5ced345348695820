// The image view: the image scaled to the largest size of its aspect inside
// the view and centred, its size answers, and what it refuses.

#include "library/viewcontrols/view_image_png.h"
#include "tests/library/viewcontrols/view_controls_test_support.h"

namespace view_test {
namespace {

using Image = LViewImagePNGTemplate<Control>;

// A red image of the given size.
struct RedImage {
    RedImage(int w, int h) : canvas(w, h) {
        canvas.ctx().SetBounds(zephon::paint::MakeRect(0, 0, w, h));
        canvas.ctx().FillRect(LGuiColor(255, 0, 0), 0, 0, w, h);
    }
    paint_test::Canvas canvas;
};

}  // namespace

TEST(ViewImagePNG, FitsTheImageCentredInTheView) {
    struct Case {
        const char* what;
        Box view;
        int left, top, right, bottom;
    };
    // The image is 200 by 100, an aspect of 2:1. In the taller view, 40 wide, it becomes 40 by 20,
    // centred on (10+410)/2 = 210, so 200..220. In the wider view, 50 high, it becomes 100 by 50,
    // centred at 150..250.
    const Case cases[] = {
        {"reduced, wider than the view", Box(0, 0, 100, 100), 0, 25, 100, 75},
        {"enlarged", Box(0, 0, 400, 400), 0, 100, 400, 300},
        {"taller view", Box(10, 10, 50, 410), 10, 200, 50, 220},
        {"wider view", Box(0, 0, 400, 50), 150, 0, 250, 50},
    };
    RedImage red(200, 100);
    for (const Case& c : cases) {
        ControlsHost host;
        Image& image = host.surface.AddNewChildView<Image>(9, c.view);
        host.Repaints();
        EXPECT_EQ(image.MessageSendSetData(Image::kViewMsgSetImage, red.canvas.Buffer()), 1) << c.what;
        // Setting an image requests exactly one repaint.
        EXPECT_EQ(host.Repaints(), 1u) << c.what;
        // A 420 by 420 canvas holds the largest view in the table.
        Painted painted(image, 420, 420);
        int left, top, right, bottom;
        painted.canvas.InkBounds(left, top, right, bottom, 128);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(top, c.top) << c.what;
        EXPECT_EQ(right, c.right) << c.what;
        EXPECT_EQ(bottom, c.bottom) << c.what;
        EXPECT_EQ(painted.At((left + right) / 2, (top + bottom) / 2), paint_test::kRed) << c.what;
    }
}

TEST(ViewImagePNG, AnswersTheImageSizeAndPaintsNothingWithoutImageOrRoom) {
    ControlsHost host;
    Image& image = host.surface.AddNewChildView<Image>(9, Box(0, 0, 100, 100));
    Box box(1, 2, 3, 4);
    // The box is preset to 1,2,3,4 so that the all-zero answer is known to have been written by
    // the view.
    EXPECT_EQ(image.MessageSendGetData(Image::kViewMsgGetImageBox, box), 1);
    EXPECT_EQ(box, Box(0, 0, 0, 0));
    EXPECT_EQ(Painted(image).canvas.InkCount(), 0);

    RedImage red(30, 20);
    image.MessageSendSetData(Image::kViewMsgSetImage, red.canvas.Buffer());
    image.MessageSendGetData(Image::kViewMsgGetImageBox, box);
    EXPECT_EQ(box, Box(0, 0, 30, 20));
    float w = 0, h = 0;
    EXPECT_EQ(image.MessageSendGetViewPos(Image::kViewMsgGetImageWidth, w), 1);
    EXPECT_EQ(image.MessageSendGetViewPos(Image::kViewMsgGetImageHeight, h), 1);
    EXPECT_EQ(w, 30.0f);
    EXPECT_EQ(h, 20.0f);
    // The view holds a copy of its own.
    EXPECT_TRUE(red.canvas.Buffer().IsValid());
    bool stop = true;
    // stop is preset to true so that the false answer is known to come from the view.
    EXPECT_EQ(image.MessageSendGetBool(kViewMsgArrowNavigable, stop), 1);
    EXPECT_FALSE(stop);

    // Refused records leave the image as it was.
    const int notAnImage = 0;
    // Data of the wrong type returns 6 for both setting and getting, and the 30-pixel image
    // remains.
    EXPECT_EQ(image.MessageSendSetData(Image::kViewMsgSetImage, notAnImage), 6);
    EXPECT_EQ(image.MessageSendGetData(Image::kViewMsgGetImageBox, notAnImage), 6);
    EXPECT_EQ(image.GetImage().GetWidthPixels(), 30);

    Image& flat = host.surface.AddNewChildView<Image>(10, Box(0, 0, 100, 0));
    // With zero height there is no room, so an image that is set still paints nothing.
    flat.MessageSendSetData(Image::kViewMsgSetImage, red.canvas.Buffer());
    EXPECT_EQ(Painted(flat).canvas.InkCount(), 0);
}

}  // namespace view_test
