#include "mac/paint/cg_image_ref_reader.h"

#include "library/image/convert/convert_pixel_format.h"

namespace {

using zephon::paint::ImageAlpha;

CGImage FromMemory(const LImageBuffer& buffer, bool ignoreAlpha) {
    if (buffer.GetPixelFormat() == kPixelFormatB8G8R8A8) {
        return CGImage::FromBGRA(buffer.GetData(), buffer.GetWidthPixels(), buffer.GetHeightPixels(),
                                 size_t(buffer.GetWidthBytes()), ignoreAlpha ? ImageAlpha::Ignore : ImageAlpha::Straight);
    }
    LImageBuffer converted(LImageFormat(kPixelFormatB8G8R8A8, buffer.GetWidthPixels(), buffer.GetHeightPixels()), true);
    if (!converted.IsValid() || !LConvertPixelFormat(converted, buffer)) return CGImage();
    return CGImage::FromBGRA(converted.GetData(), converted.GetWidthPixels(), converted.GetHeightPixels(),
                             size_t(converted.GetWidthBytes()), ImageAlpha::Ignore);
}

}  // namespace

CGImage LCGImageRefReader::CreateImageRefFromImageBuffer(const LImageBuffer& buffer, bool ignoreAlpha) const {
    return CreateImageRefFromImageBufferCorrectOrientation(buffer, ignoreAlpha);
}

CGImage LCGImageRefReader::CreateImageRefFromImageBufferCorrectOrientation(const LImageBuffer& buffer,
                                                                           bool ignoreAlpha) const {
    if (buffer.GetWidthPixels() <= 0 || buffer.GetHeightPixels() <= 0 || !buffer.IsValid()) return CGImage();
    if (!buffer.IsGPUStore()) return buffer.IsDataValid() ? FromMemory(buffer, ignoreAlpha) : CGImage();
    LImageBuffer inMemory(buffer.GetFormat(), true);
    if (!inMemory.IsValid() || !LImageBufferCopy(inMemory, buffer)) return CGImage();
    return FromMemory(inMemory, ignoreAlpha);
}
