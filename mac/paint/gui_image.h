#pragma once
// Pictures for drawing: LGuiCocoaImage owns one platform image and draws it
// into a graphics context; LGuiImage (made from the platform's images or from
// image buffers) and LGuiIcon wrap it. Copies share the platform image.
// Loading pictures from files and the application's resources belongs to
// the image codecs and is not here.

#include <memory>
#include <vector>

#include "library/image/buffer/image_buffer.h"
#include "mac/paint/cg_types.h"

// The platform's image object: bitmap representations of one picture and its
// size in points (that of the first representation).
struct NSImage {
    std::vector<CGImage> representations;
    CGSize size;
};

class LGuiCocoaImage {
public:
    LGuiCocoaImage() = default;
    LGuiCocoaImage(const LGuiCocoaImage&) = default;
    LGuiCocoaImage& operator=(const LGuiCocoaImage&) = default;
    ~LGuiCocoaImage() = default;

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

class LGuiIcon {
public:
    LGuiIcon() = default;
    ~LGuiIcon() { Release(); }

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
