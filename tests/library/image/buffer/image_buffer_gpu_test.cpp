// The buffer's GPU paths, followed with a GPU layer made of main memory.
#include <gtest/gtest.h>

#include <vector>

#include "library/image/buffer/image_buffer.h"
#include "library/image/buffer/pbo_listable.h"
#include "library/foundation/list.h"
#include "tests/library/image/fake_gpu.h"
#include "tests/library/image/image_test_support.h"

namespace {

using image_test::FakeGPU;
using image_test::FakeTexture;
using image_test::Pixel;
using image_test::ScopedFakeGPU;

// A store of the null kind that holds no pixels.
class NullStore : public LImageBufferStore {
public:
    NullStore() : LImageBufferStore(kLImageBufferStoreNull, true) {}
};

// A 3 × 2 B8G8R8A8 image of 24 bytes, where each byte holds its own index from 0 to 23. Any moved
// or lost byte shows in a memcmp.
LImageBuffer& Numbered(LImageBuffer& image) {
    image.AllocateNewBuffer(LImageFormat(kPixelFormatB8G8R8A8, 3, 2));
    for (uint64_t i = 0; i < image.CalculateBufferSize64(); ++i) image.GetData()[i] = uint8_t(i);
    return image;
}

// Without a ScopedFakeGPU no GPU layer exists: preparing and moving to the GPU both fail, and
// moving to the CPU succeeds because the pixels are already there. With the layer present but
// unavailable, no texture is created.
TEST(ImageBufferGPU, WithoutAGPULayerNothingGoesToTheGPU) {
    LImageBuffer source;
    Numbered(source);
    LImageBuffer image;
    EXPECT_FALSE(image.PrepareGPUBuffer(source));
    EXPECT_FALSE(image.PrepareGPUBuffer(LImageFormat(kPixelFormatB8G8R8A8, 2, 2)));
    EXPECT_FALSE(source.StoreMoveToGPU(FakeGPU::Device()));
    EXPECT_TRUE(source.StoreMoveToCPU());
    EXPECT_FALSE(source.IsGPUStore());

    ScopedFakeGPU fake;
    fake.gpu.available = false;
    EXPECT_FALSE(image.PrepareGPUBuffer(source));
    EXPECT_EQ(fake.gpu.created, 0);
}

// Once uploaded, the image is valid but has no data in memory and a row stride of 0. The pixel
// aspect ratio set before the upload is kept.
TEST(ImageBufferGPU, AnUploadedImageComesBackOnItsFirstUseInMemory) {
    ScopedFakeGPU fake;
    LImageBuffer source;
    Numbered(source);
    LImageBuffer image;
    image.PixelAspectRatioSet(LRational(2, 1));
    ASSERT_TRUE(image.PrepareGPUBuffer(source));
    EXPECT_TRUE(image.IsGPUStore());
    EXPECT_TRUE(image.IsValid());
    EXPECT_FALSE(image.IsDataValid());
    EXPECT_EQ(image.GetWidthBytes(), 0u);
    EXPECT_EQ(image.GetFormat().PixelAspectRatioGet().numerator, 2);
    EXPECT_TRUE(image.IsGPUStoreMatchFormat());

    // Even a read through a const reference brings the pixels back. The store becomes heap memory
    // with 12-byte rows, and the texture is released once.
    const LImageBuffer& asRead = image;
    ASSERT_NE(asRead.GetData(), nullptr);
    EXPECT_FALSE(image.IsGPUStore());
    EXPECT_EQ(image.GetWidthBytes(), 12u);
    EXPECT_EQ(0, memcmp(image.GetData(), source.GetData(), 24));
    EXPECT_EQ(fake.gpu.released, 1);  // the texture went back to the GPU layer
}

// When read-back fails, StoreMoveToCPU gives false and the texture stays. A later GetData still
// returns pixels: the texture is released and the image becomes opaque magenta, bytes 255, 0, 255,
// 255.
TEST(ImageBufferGPU, ATextureThatCannotBeReadBackIsDroppedForMagenta) {
    ScopedFakeGPU fake;
    LImageBuffer source;
    Numbered(source);
    LImageBuffer image;
    ASSERT_TRUE(image.PrepareGPUBuffer(source));
    fake.gpu.failReadBack = true;
    EXPECT_FALSE(image.StoreMoveToCPU());
    EXPECT_TRUE(image.IsGPUStore());
    ASSERT_NE(image.GetData(), nullptr);
    EXPECT_EQ(fake.gpu.released, 1);
    EXPECT_EQ(Pixel(image, 2, 1, 4), (std::vector<unsigned char>{255, 0, 255, 255}));
}

// A failed texture creation keeps the old 3 × 2 heap store with its 12-byte rows.
TEST(ImageBufferGPU, PrepareForAFormatPutsTheOldStoreBackWhenItFails) {
    ScopedFakeGPU fake;
    LImageBuffer image;
    Numbered(image);
    const LImageBufferStore* store = image.GetStore();
    fake.gpu.failCreate = true;
    EXPECT_FALSE(image.PrepareGPUBuffer(LImageFormat(kPixelFormatB8G8R8A8, 8, 8)));
    EXPECT_EQ(image.GetStore(), store);
    EXPECT_EQ(image.GetWidthPixels(), 3);
    EXPECT_EQ(image.GetWidthBytes(), 12u);

    fake.gpu.failCreate = false;
    ASSERT_TRUE(image.PrepareGPUBuffer(LImageFormat(kPixelFormatB8G8R8A8, 8, 8)));
    EXPECT_TRUE(image.IsGPUStore());
    EXPECT_EQ(image.GetWidthPixels(), 8);
    // Preparing the same format again keeps the texture and moves it.
    const LImageBufferStore* texture = image.GetStore();
    ASSERT_TRUE(image.PrepareGPUBuffer(LImageFormat(kPixelFormatB8G8R8A8, 8, 8)));
    EXPECT_EQ(image.GetStore(), texture);
    EXPECT_EQ(fake.gpu.moved, 1);

    // An empty format fails and empties the image, and its texture goes back to the layer once.
    EXPECT_FALSE(image.PrepareGPUBuffer(LImageFormat()));
    EXPECT_FALSE(image.IsValid());
    EXPECT_EQ(image.GetStore(), nullptr);
    EXPECT_EQ(fake.gpu.released, 1);
}

// A null store moved to the GPU becomes a texture that the fake records as cleared once.
TEST(ImageBufferGPU, AStoreWithoutPixelsBecomesAClearedTexture) {
    ScopedFakeGPU fake;
    LImageBuffer image;
    image.AllocateNewStore(LImageFormat(kPixelFormatB8G8R8A8, 2, 2), new NullStore, 0, 0, 0);
    ASSERT_TRUE(image.StoreMoveToGPU(FakeGPU::Device()));
    EXPECT_TRUE(image.IsGPUStore());
    EXPECT_EQ(fake.gpu.clears, 1);
}

// Destroy returns the first texture. The second one is returned by the destructor at the end of
// the block, which brings the count to 2.
TEST(ImageBufferGPU, DestroyingAGPUImageHandsItsTextureBack) {
    ScopedFakeGPU fake;
    {
        LImageBuffer source;
        Numbered(source);
        LImageBuffer image;
        ASSERT_TRUE(image.PrepareGPUBuffer(source));
        image.Destroy();
        EXPECT_EQ(fake.gpu.released, 1);
        ASSERT_TRUE(image.PrepareGPUBuffer(source));
    }
    EXPECT_EQ(fake.gpu.released, 2);
}

// A clear on a GPU image goes through the GPU layer, and the image stays on the GPU.
TEST(ImageBufferGPU, ClearAndCopyUseTheGPUWhenThePixelsAreThere) {
    ScopedFakeGPU fake;
    LImageBuffer source;
    Numbered(source);
    LImageBuffer onGPU;
    ASSERT_TRUE(onGPU.PrepareGPUBuffer(source));
    EXPECT_EQ(onGPU.Clear(LPixelColour(1, 2, 3)), LProcessResult(0));
    EXPECT_EQ(fake.gpu.clears, 1);
    EXPECT_TRUE(onGPU.IsGPUStore());

    // GPU to memory reads back; memory to GPU uploads.
    LImageBuffer inMemory(LImageFormat(kPixelFormatB8G8R8A8, 3, 2), true);
    EXPECT_TRUE(LImageBufferCopy(inMemory, onGPU));
    EXPECT_EQ(fake.gpu.readBacks, 1);
    EXPECT_EQ(0, memcmp(inMemory.GetData(), source.GetData(), 24));
    EXPECT_TRUE(LImageBufferCopy(onGPU, source));
    EXPECT_TRUE(onGPU.IsGPUStore());

    // A failed upload falls back to memory.
    fake.gpu.failCreate = true;
    EXPECT_TRUE(LImageBufferCopy(onGPU, source));
    EXPECT_FALSE(onGPU.IsGPUStore());
    EXPECT_EQ(0, memcmp(onGPU.GetData(), source.GetData(), 24));
}

// The store pointer moves as it is: the source ends invalid and no texture is released.
TEST(ImageBufferGPU, AssignHandsATextureOverWithoutCopying) {
    ScopedFakeGPU fake;
    LImageBuffer source;
    Numbered(source);
    LImageBuffer onGPU;
    ASSERT_TRUE(onGPU.PrepareGPUBuffer(source));
    const LImageBufferStore* texture = onGPU.GetStore();
    LImageBuffer target;
    target.Assign(onGPU);
    EXPECT_EQ(target.GetStore(), texture);
    EXPECT_TRUE(target.IsGPUStore());
    EXPECT_FALSE(onGPU.IsValid());
    EXPECT_EQ(fake.gpu.released, 0);
}

// AddTop puts each new entry at the top, so the last one added, 9, is found there.
TEST(PBOListable, KeepsItsNameInAList) {
    LList<LPBOListable> list;
    list.AddTop(new LPBOListable(7));
    list.AddTop(new LPBOListable(9));
    EXPECT_EQ(list.GetTop()->GetPbo(), 9u);
}

}  // namespace
