#include "viewer/image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace viewer {

glm::ivec3 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::ivec3(0);
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

namespace {

bool WellFormed(const Image& image) {
  return image.width > 0 && image.height > 0 &&
         image.rgb.size() ==
             static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3;
}

}  // namespace

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  if (!WellFormed(image)) {
    if (error) *error = "empty or malformed image";
    return false;
  }
  if (stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(),
                     image.width * 3) == 0) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

std::string EncodeJpeg(const Image& image, int quality) {
  std::string bytes;
  if (!WellFormed(image)) return bytes;
  const auto append = [](void* to, void* data, int size) {
    static_cast<std::string*>(to)->append(static_cast<const char*>(data), size_t(size));
  };
  if (stbi_write_jpg_to_func(append, &bytes, image.width, image.height, 3, image.rgb.data(),
                             quality) == 0) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace viewer
