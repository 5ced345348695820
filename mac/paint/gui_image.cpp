/*
 * Loads platform images from files and resources and draws them into a graphics context.
 * LoadFromFile turns every bitmap the image reader finds in a file into a CGImage representation.
 * The resource loaders build one path per candidate type and load the first file that exists, so a
 * present but unreadable file ends the search with failure. Drawing picks the representation with
 * the most pixels and maps the source rectangle onto the destination by scaling the whole image,
 * then clips to the destination and flips y. LGuiImage, LGuiJPG and LGuiIcon forward to a held
 * LGuiCocoaImage.
 */
#include "mac/paint/gui_image.h"

#include <sys/stat.h>

#include <cstdio>

#include "mac/paint/cg_image_ref_reader.h"
#include "mac/paint/gui_resources.h"
#include "platform/imageio/image_file_representations.h"

namespace {

bool IsRegularFile(const char* path) {
    struct stat info {};
    // An empty path fails before stat; directories and other non-regular entries count as missing.
    return path[0] != 0 && stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

// The resource's path when its folder is known and the file exists.
bool FindResource(char* path, const char* type, const char* name) {
    char folder[260] = {};
    LGuiGetResourcesFolder(folder);
    // With no resources folder or no name there is no resource, whatever the path would be.
    if (folder[0] == 0 || name == nullptr || name[0] == 0) return false;
    // path must hold 260 characters, since LGuiMakeResourcePath cuts at 259.
    LGuiMakeResourcePath(path, type, name);
    return IsRegularFile(path);
}

}  // namespace

bool LGuiCocoaImage::LoadFromFile(const char* path) {
    // The picture is released first, so a failed load leaves the object empty.
    Release();
    if (path == nullptr) return false;
    auto made = std::make_shared<NSImage>();
    zephon::paint::ImageLayout layout;
    // Alpha first in a 32-bit little-endian word puts each pixel's bytes in memory as B, G, R, A.
    layout.bitmapInfo = zephon::paint::kImageAlphaFirst | zephon::paint::kImageByteOrder32Little;
    for (const platform::imageio::ImageRepresentation& rep : platform::imageio::ReadImageFileRepresentations(path)) {
        // Rows are tightly packed at 4 bytes a pixel: a 32-pixel-wide representation has 128-byte
        // rows.
        layout.bytesPerRow = size_t(rep.width) * 4;
        CGImage picture = CGImage::FromRaw(rep.bgra.data(), rep.width, rep.height, layout);
        // Representations that cannot be made are skipped; the rest keep the file's order.
        if (picture.IsValid()) made->representations.push_back(std::move(picture));
    }
    // With no usable representation the result is false, and the object stays empty after the
    // Release above.
    if (made->representations.empty()) return false;
    // The size in points is the first representation's: files hold their
    // pictures at one point per pixel.
    made->size = CGSize{double(made->representations.front().Width()), double(made->representations.front().Height())};
    image = std::move(made);
    return true;
}

bool LGuiCocoaImage::LoadFromResource(const char* name) {
    char path[260] = {};
    for (const char* type : {"tiff", "icns", "png"}) {
        // The first type whose file exists decides; if that file fails to load, the later types
        // are not tried.
        if (FindResource(path, type, name)) return LoadFromFile(path);
    }
    // When nothing is found, the held picture is dropped anyway.
    Release();
    return false;
}

bool LGuiCocoaImage::LoadFromResource(int number) {
    char name[32];
    // The number becomes decimal text: 128 looks for "<resources>/tiff/128.tiff" first.
    std::snprintf(name, sizeof(name), "%d", number);
    return LoadFromResource(name);
}

bool LGuiJPG::LoadFromResource(const char* name) {
    char path[260] = {};
    for (const char* type : SupportedFormats) {
        // As in LGuiCocoaImage, only the first existing file is loaded.
        if (FindResource(path, type, name)) return LoadFromFileFullPath(path);
    }
    Release();
    return false;
}

bool LGuiJPG::LoadFromResource(int number) {
    char name[32];
    std::snprintf(name, sizeof(name), "%d", number);
    return LoadFromResource(name);
}

bool LGuiJPG::LoadFromFileFullPath(const char* path) {
    Release();
    GetImage().LoadFromFile(path);
    return IsValid();
}

LGuiIcon::LGuiIcon(int number) { LoadFromResource(number); }

void LGuiIcon::LoadIcon(const char* name) {
    image.LoadFromResource(name);
    int height = 0;
    // Height is read only because GetSize needs it. The width becomes 0 when nothing loaded, as
    // GetSize then gives 0 x 0.
    image.GetSize(width, height);
}

bool LGuiIcon::LoadFromResource(const char* name) {
    // Release also zeroes the width before the new load.
    Release();
    LoadIcon(name);
    return IsValid();
}

bool LGuiIcon::LoadFromResource(int number) {
    char name[32];
    std::snprintf(name, sizeof(name), "%d", number);
    return LoadFromResource(name);
}

void LGuiCocoaImage::CreateFromCGImage(const CGImage* first, const CGImage* second) {
    // For a null or empty first image nothing happens, and the held picture is kept rather than
    // dropped.
    if (first == nullptr || !first->IsValid()) return;
    auto made = std::make_shared<NSImage>();
    // second, when given, goes in front, so its size becomes the image's size in points; otherwise
    // first's does.
    if (second != nullptr && second->IsValid()) made->representations.push_back(*second);
    made->representations.push_back(*first);
    const CGImage& sizing = made->representations.front();
    made->size = CGSize{double(sizing.Width()), double(sizing.Height())};
    image = std::move(made);
}

void LGuiCocoaImage::GetSize(int& width, int& height) const {
    width = image ? int(image->size.width) : 0;
    height = image ? int(image->size.height) : 0;
}

const CGImage* LGuiLargestRepresentation(const NSImage& image) {
    const CGImage* best = nullptr;
    for (const CGImage& rep : image.representations) {
        if (best == nullptr || double(rep.Width()) * rep.Height() > double(best->Width()) * best->Height()) best = &rep;
    }
    return best;
}

void LGuiCocoaImage::Draw(CGContext* context, CGRect destination, CGRect source, double alpha) const {
    if (context == nullptr || !image) return;
    const CGImage* rep = LGuiLargestRepresentation(*image);
    // The negated comparisons also reject a NaN width or height.
    if (rep == nullptr || !(destination.size.width > 0) || !(destination.size.height > 0)) return;
    const bool whole = source.size.width == 0 && source.size.height == 0;
    // Only an exactly 0 x 0 source means the whole image; a source with one side zero or negative
    // draws nothing.
    if (!whole && (!(source.size.width > 0) || !(source.size.height > 0))) return;
    const double imageWidth = image->size.width;
    const double imageHeight = image->size.height;
    // Where the whole image lies so that the source rectangle covers the destination.
    CGRect full = destination;
    if (!whole) {
        // Example: a 100 x 100 image, source (50, 0, 50, 100) and destination (0, 0, 200, 100)
        // give sx 4, sy 1 and full (-200, 0, 400, 100). Clipped to the destination, only image x
        // 50 to 100 shows.
        const double sx = destination.size.width / source.size.width;
        const double sy = destination.size.height / source.size.height;
        full = zephon::paint::MakeRect(destination.origin.x - source.origin.x * sx,
                                       destination.origin.y - source.origin.y * sy, imageWidth * sx, imageHeight * sy);
    }
    // Saving first keeps the alpha, clip and flip below from reaching later drawing, once
    // RestoreGState runs.
    context->SaveGState();
    // Within the alpha already in force (an alpha scope around the drawing),
    // not instead of it.
    context->SetAlpha(context->GetAlpha() * alpha);
    context->ClipToRect(destination);
    // Flipped about the rectangle's middle: the platform draws images upright
    // in y-upward space, the painting's user space runs downward.
    context->TranslateCTM(0, 2 * full.origin.y + full.size.height);
    context->ScaleCTM(1, -1);
    // The largest representation is stretched over full, which is in points, so a 2x
    // representation draws at its point size.
    context->DrawImage(*rep, full);
    context->RestoreGState();
}

void LGuiCocoaImage::Draw(CGContext* context, int x, int y, int width, int height, double alpha) const {
    // A zero CGRect as source asks Draw for the whole image.
    Draw(context, zephon::paint::MakeRect(x, y, width, height), CGRect{}, alpha);
}

void LGuiCocoaImage::DrawSubImage(CGContext* context, int x, int y, int width, int height, int sourceX, int sourceY,
                                  int sourceWidth, int sourceHeight) const {
    Draw(context, zephon::paint::MakeRect(x, y, width, height),
         zephon::paint::MakeRect(sourceX, sourceY, sourceWidth, sourceHeight), 1.0);
}

bool LGuiImage::GetSize(int& width, int& height) const {
    image.GetSize(width, height);
    return IsValid();
}

void LGuiImage::Draw(CGContext* context, int x, int y) const {
    int width = 0, height = 0;
    // The image draws at its natural size in points, and nothing is drawn when it is empty.
    if (!GetSize(width, height)) return;
    Draw(context, x, y, width, height);
}

void LGuiImage::Draw(CGContext* context, int x, int y, int width, int height) const {
    if (IsValid()) image.Draw(context, x, y, width, height, 1.0);
}

void LGuiImage::DrawTransparent(CGContext* context, int x, int y, int width, int height, float alpha) const {
    if (IsValid()) image.Draw(context, x, y, width, height, alpha);
}

void LGuiImage::DrawSubImage(CGContext* context, int x, int y, int width, int height, int sourceX, int sourceY,
                             int sourceWidth, int sourceHeight) const {
    if (!IsValid()) return;
    int imageWidth = 0, imageHeight = 0;
    GetSize(imageWidth, imageHeight);
    // A source covering exactly the whole image takes the whole-image path; any other source goes
    // through the rectangle mapping.
    if (sourceX == 0 && sourceY == 0 && sourceWidth == imageWidth && sourceHeight == imageHeight) {
        Draw(context, x, y, width, height);
        return;
    }
    image.DrawSubImage(context, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight);
}

bool LGuiImage::SetFromImageBuffer(const LImageBuffer& buffer, bool ignoreAlpha) {
    // The image is released first: if the buffer gives no valid image, CreateFromCGImage does
    // nothing and this returns false.
    Release();
    const LCGImageRefReader reader;
    // Pixels read back from the GPU keep their alpha.
    const CGImage made = reader.CreateImageRefFromImageBuffer(buffer, buffer.IsGPUStore() ? false : ignoreAlpha);
    image.CreateFromCGImage(&made, nullptr);
    return IsValid();
}
