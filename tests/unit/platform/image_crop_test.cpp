// Cropping and box-filtered scaling of decoded pictures.
#include "platform/image_crop.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Left half opaque red, right half opaque blue.
Image halves(int w, int h) {
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = &image.pixels[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = x < w / 2 ? 255 : 0;
      p[2] = x < w / 2 ? 0 : 255;
      p[3] = 255;
    }
  }
  return image;
}

TEST(ImageCrop, APartIsCutInWholePixelsClippedAndScaledDownKeepingItsProportions) {
  const struct {
    const char* what;
    CropPart part;
    int maxSide;
    int w, h;
  } cases[] = {
      {"all, kept", {0, 0, 1, 1}, 0, 400, 300},
      {"the middle square", {0.125, 0, 0.75, 1}, 0, 300, 300},
      {"the middle square, scaled", {0.125, 0, 0.75, 1}, 100, 100, 100},
      {"a part over the edge, clipped", {0.5, -0.5, 1, 1}, 0, 200, 150},
      {"landscape scaled by its longer side", {0, 0, 1, 1}, 200, 200, 150},
  };
  const Image image = halves(400, 300);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImagePtr cut = cropPicture(image, c.part, c.maxSide);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->width, c.w);
    EXPECT_EQ(cut->height, c.h);
    EXPECT_EQ(cut->pixels.size(), static_cast<size_t>(c.w) * c.h * 4);
  }
  EXPECT_FALSE(cropPicture(image, {1.5, 0, 0.5, 1}, 0)) << "nothing of the picture left";
  EXPECT_FALSE(cropPicture(image, {0, 0, 0, 1}, 0)) << "an empty part";
}

TEST(ImageCrop, ScalingAveragesThePixelsEachNewPixelCovers) {
  // The right half alone is blue; scaled to 2 x 2, the whole picture is red on the left and
  // blue on the right, with no pixel mixed from the wrong half.
  const Image image = halves(400, 300);
  const ImagePtr right = cropPicture(image, {0.5, 0, 0.5, 1}, 10);
  ASSERT_TRUE(right);
  EXPECT_EQ(right->pixels[0], 0);
  EXPECT_EQ(right->pixels[2], 255);
  const ImagePtr small = cropPicture(image, {0, 0, 1, 1}, 2);
  ASSERT_TRUE(small);
  ASSERT_EQ(small->width, 2);
  EXPECT_EQ(small->pixels[0], 255);
  EXPECT_EQ(small->pixels[2], 0);
  EXPECT_EQ(small->pixels[4], 0);
  EXPECT_EQ(small->pixels[6], 255);
  EXPECT_EQ(small->pixels[7], 255);
}

}  // namespace
}  // namespace platform
