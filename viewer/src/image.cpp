/*
 * Reads single pixels of an RGB picture and encodes the picture as PNG or JPEG. Both encoders
 * check the picture's shape first, let stb build the file in a string through Append, and return
 * an empty string on failure. WritePng relies on that: it touches the disk only once a complete
 * PNG is in memory.
 */
#include "viewer/image.h"

#include <filesystem>

#include "atomic_file/atomic_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace viewer {

glm::ivec3 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::ivec3(0);
  // Widened before multiplying, so a large picture cannot overflow int.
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

// Into memory: stb's own file writer drops the errors of its writes.
void Append(void* to, void* data, int size) {
  // stb calls this repeatedly with successive pieces of the file; `to` is the string passed in
  // beside the callback.
  static_cast<std::string*>(to)->append(static_cast<const char*>(data), size_t(size));
}

}  // namespace

std::string EncodePng(const Image& image) {
  std::string png;
  if (!WellFormed(image)) return png;
  // The stride is width * 3 because the rows are packed without padding.
  if (stbi_write_png_to_func(Append, &png, image.width, image.height, 3, image.rgb.data(),
                             image.width * 3) == 0)
    png.clear();
  return png;
}

bool WritePng(const std::string& path, const Image& image, std::string* error) {
  const std::string png = EncodePng(image);
  if (png.empty()) {
    if (error) *error = "empty or malformed image";
    return false;
  }
  try {
    // Failures arrive here as exceptions and are turned into the bool and error text callers
    // expect.
    KOVA::ReplaceFileAtomically(path, png);
  } catch (const std::filesystem::filesystem_error& e) {
    if (error) *error = path + ": " + e.code().message();
    return false;
  }
  return true;
}

std::string EncodeJpeg(const Image& image, int quality) {
  std::string bytes;
  if (!WellFormed(image)) return bytes;
  if (stbi_write_jpg_to_func(Append, &bytes, image.width, image.height, 3, image.rgb.data(),
                             quality) == 0) {
    bytes.clear();
  }
  return bytes;
}

}  // namespace viewer
