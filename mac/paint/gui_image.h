#pragma once
// Pictures for drawing: LGuiCocoaImage owns one platform image and draws it
// into a graphics context; LGuiImage (made from the platform's images or from
// image buffers), LGuiJPG (bitmaps of buttons, menus and toolbars) and
// LGuiIcon wrap it. Copies share the platform image. Pictures load from files
// (every size of the file a representation) and from the application's
// resources (mac/paint/gui_resources.h); loading drops the held picture
// first, even when the load fails.

#include <memory>
#include <vector>

#include "library/foundation/list.h"
#include "library/image/buffer/image_buffer.h"
#include "mac/paint/cg_types.h"

// The platform's image object: bitmap representations of one picture and its
// size in points (that of the first representation).
struct NSImage {
    std::vector<CGImage> representations;
    CGSize size;
};

// The representation with the most pixels (the first of equals): the
// sharpest at any size; null when there is none.
const CGImage* LGuiLargestRepresentation(const NSImage& image);

class LGuiCocoaImage {
public:
    LGuiCocoaImage() = default;
    explicit LGuiCocoaImage(const char* name) { LoadFromResource(name); }
    explicit LGuiCocoaImage(int number) { LoadFromResource(number); }
    LGuiCocoaImage(const LGuiCocoaImage&) = default;
    LGuiCocoaImage& operator=(const LGuiCocoaImage&) = default;
    ~LGuiCocoaImage() = default;

    // True when the file gave a picture.
    bool LoadFromFile(const char* path);
    // The first of "<resources>/tiff/<name>.tiff", "icns/<name>.icns" and
    // "png/<name>.png" that exists; false when none does.
    bool LoadFromResource(const char* name);
    bool LoadFromResource(int number);

    void Release() { image.reset(); }
    void AssignAndRetain(std::shared_ptr<NSImage> other) { image = std::move(other); }
    // Nothing for an empty first image; otherwise a new platform image with a
    // representation of `second` (when given and not empty), then one of `image`.
    void CreateFromCGImage(const CGImage* first, const CGImage* second);

    // In points, truncated; 0 x 0 when empty.
    void GetSize(int& width, int& height) const;
    bool IsValid() const { return image != nullptr; }
    const std::shared_ptr<NSImage>& GetImage() const { return image; }

    // Upright in the context's y-downward user space, with the alpha times
    // the context's own. A source rectangle of
    // zero size means the whole image; otherwise it is in image points from
    // the top-left corner.
    void Draw(CGContext* context, CGRect destination, CGRect source, double alpha) const;
    void Draw(CGContext* context, int x, int y, int width, int height, double alpha) const;
    // The destination rectangle, then the source rectangle; alpha 1.
    void DrawSubImage(CGContext* context, int x, int y, int width, int height, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight) const;

private:
    std::shared_ptr<NSImage> image;
};

class LGuiImage {
public:
    LGuiImage() = default;
    LGuiImage(const LGuiImage&) = default;
    LGuiImage& operator=(const LGuiImage&) = default;
    ~LGuiImage() { Release(); }

    void CreateFromCGImage(const CGImage* first, const CGImage* second) { image.CreateFromCGImage(first, second); }
    void AssignAndRetain(std::shared_ptr<NSImage> other) { image.AssignAndRetain(std::move(other)); }
    void Release() { image.Release(); }
    bool IsValid() const { return image.IsValid(); }
    const std::shared_ptr<NSImage>& GetCocoaImage() const { return image.GetImage(); }
    LGuiCocoaImage& GetImage() { return image; }

    // False and 0 x 0 when empty.
    bool GetSize(int& width, int& height) const;

    void Draw(CGContext* context, int x, int y) const;
    void Draw(CGContext* context, int x, int y, int width, int height) const;
    void DrawTransparent(CGContext* context, int x, int y, int width, int height, float alpha) const;
    void DrawSubImage(CGContext* context, int x, int y, int width, int height, int sourceX, int sourceY,
                      int sourceWidth, int sourceHeight) const;

    // The buffer's pixels as this image; a buffer on the GPU is read back
    // first (with its alpha). Returns IsValid().
    bool SetFromImageBuffer(const LImageBuffer& buffer, bool ignoreAlpha);

private:
    LGuiCocoaImage image;
};

// A bitmap of the application's resources, tried in the order of
// SupportedFormats (each the sub-folder and the extension).
class LGuiJPG : public LGuiImage {
public:
    static constexpr const char* SupportedFormats[] = {"cur", "icns", "tiff", "png", "jpg"};

    LGuiJPG() = default;
    explicit LGuiJPG(int number) { LoadFromResource(number); }
    LGuiJPG(const LGuiJPG&) = default;
    LGuiJPG& operator=(const LGuiJPG&) = default;

    // The first existing "<resources>/<format>/<name>.<format>" is loaded;
    // false (and empty) when none exists or it cannot be read.
    bool LoadFromResource(const char* name);
    bool LoadFromResource(int number);
    bool LoadFromFileFullPath(const char* path);
};

class LGuiIcon {
public:
    LGuiIcon() = default;
    explicit LGuiIcon(int number);
    ~LGuiIcon() { Release(); }

    // The resource (tiff, icns, png) into the held image; the width is the
    // loaded image's, 0 when none loaded.
    void LoadIcon(const char* name);
    bool LoadFromResource(const char* name);
    bool LoadFromResource(int number);

    void Reset() {
        image.Release();
        width = 0;
    }
    void Release() { Reset(); }
    bool IsValid() const { return image.IsValid(); }
    const std::shared_ptr<NSImage>& GetCocoaImage() const { return image.GetImage(); }
    int GetWidth() const { return width; }

    void Draw(CGContext* context, int x, int y, int w, int h) const { image.Draw(context, x, y, w, h, 1.0); }

private:
    LGuiCocoaImage image;
    int width = 0;
};

// The images of a list or tree control, filled by its owner.
class LGuiImageListItem : public LListable {
public:
    LGuiImageListItem() = default;
    explicit LGuiImageListItem(const LGuiImage& picture) : image(picture) {}
    LGuiImage image;
};

class LGuiImageList : public LList<LGuiImageListItem> {
public:
    LGuiImageList& GetImageList() { return *this; }
    const LGuiImageList& GetImageList() const { return *this; }
    int GetImageCount() const { return int(GetSize()); }
};
