// A picture as JPEG bytes: a whole JPEG stream for a picture, nothing for a malformed one.
#include <gtest/gtest.h>

#include <string>

#include "viewer/image.h"

namespace {

viewer::Image Picture(int width, int height, size_t bytes) {
  viewer::Image image;
  image.width = width;
  image.height = height;
  image.rgb.assign(bytes, 200);
  return image;
}

TEST(EncodeJpeg, GivesAWholeStreamOrNothing) {
  const std::string jpeg = viewer::EncodeJpeg(Picture(16, 8, 16 * 8 * 3));
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");             // start of image
  EXPECT_EQ(jpeg.substr(jpeg.size() - 2), "\xff\xd9");  // end of image
  const struct {
    const char* what;
    viewer::Image image;
  } malformed[] = {{"empty", Picture(0, 0, 0)},
                   {"short of bytes", Picture(16, 8, 16 * 8 * 3 - 1)},
                   {"negative width", Picture(-16, 8, 16 * 8 * 3)}};
  for (const auto& c : malformed) EXPECT_EQ(viewer::EncodeJpeg(c.image), "") << c.what;
}

}  // namespace
