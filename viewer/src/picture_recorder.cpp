/*
 * Renders a World off-screen and saves each picture under a running number and a cleaned-up step
 * name. Create settles the folder and the context first, so the constructor can rely on having
 * both. Capture goes through Render, which makes the context current, draws with the public camera
 * and options as they stand, and reads the pixels back.
 */
#include "viewer/picture_recorder.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace viewer {

std::string StepFileName(const std::string& step) {
  std::string name;
  for (char ch : step) {
    // std::isalnum is undefined for negative values, which a plain char above 127 can be.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c)) {
      name += static_cast<char>(std::tolower(c));
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  // A name with no letters or digits, such as "!!!", would otherwise be empty.
  return name.empty() ? "step" : name;
}

std::unique_ptr<PictureRecorder> PictureRecorder::Create(std::string folder, Annotators annotators,
                                                         std::string* error, glm::ivec2 size) {
  std::error_code ec;
  // A folder that already exists is not an error here.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error) *error = "cannot create the folder " + folder + ": " + ec.message();
    return nullptr;
  }
  // Before the run, not at its first picture.
  if (::access(folder.c_str(), W_OK) != 0) {
    if (error) *error = "the folder " + folder + " cannot be written to: " + std::strerror(errno);
    return nullptr;
  }
  std::string why;
  auto context = OffscreenContext::Create(size, &why);
  if (!context) {
    if (error) *error = "no off-screen OpenGL context: " + why;
    return nullptr;
  }
  return std::unique_ptr<PictureRecorder>(
      new PictureRecorder(std::move(folder), std::move(annotators), std::move(context)));
}

PictureRecorder::PictureRecorder(std::string folder, Annotators annotators,
                                 std::unique_ptr<OffscreenContext> context)
    : folder_(std::move(folder)),
      annotators_(std::move(annotators)),
      context_(std::move(context)),
      renderer_(std::make_unique<SceneRenderer>()) {}

PictureRecorder::~PictureRecorder() {
  // The renderer's font textures belong to this context, so it must be current while the renderer
  // is destroyed, and still alive.
  context_->MakeCurrent();
  renderer_.reset();
}

Image PictureRecorder::Render(const engine::World& world) {
  context_->MakeCurrent();
  renderer_->Draw(world, camera, context_->size(), annotators_, options);
  return context_->Read();
}

std::string PictureRecorder::Capture(const engine::World& world, const std::string& step,
                                     std::string* error) {
  char prefix[16];
  // Counted before use, so the first picture is "01_". A failed write uses up its number too, and
  // from 100 on the prefix simply grows wider.
  std::snprintf(prefix, sizeof prefix, "%02d_", ++count_);
  const std::string path = folder_ + "/" + prefix + StepFileName(step) + ".png";
  if (!WritePng(path, Render(world), error)) return "";
  return path;
}

}  // namespace viewer
