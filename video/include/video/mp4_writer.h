// Writes RGB frames as an MP4 file (H.264, yuv420p, constant frame rate). The file appears only
// when complete: frames go to a temporary file beside it, renamed over it by Finish; a writer
// dropped unfinished removes its temporary file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace video {

struct VideoFormat {
  int width = 1280;  // even
  int height = 720;  // even
  int framesPerSecond = 30;
};

class Mp4Writer {
 public:
  // Null (and `error` set) when the file cannot be made or no H.264 encoder is there.
  static std::unique_ptr<Mp4Writer> Open(const std::string& path, const VideoFormat& format,
                                         std::string* error = nullptr);
  ~Mp4Writer();
  Mp4Writer(const Mp4Writer&) = delete;
  Mp4Writer& operator=(const Mp4Writer&) = delete;

  // One frame of width * height * 3 bytes, rows from the top; false (and `error` set) when
  // it has another size or cannot be encoded or written.
  bool Add(std::span<const uint8_t> rgb, std::string* error = nullptr);
  // Flushes the encoder, completes the file and puts it in place.
  bool Finish(std::string* error = nullptr);

  int frames() const;
  const std::string& path() const;

 private:
  struct State;
  explicit Mp4Writer(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// The name of the H.264 encoder this build finds ("libx264"), or "" when there is none.
std::string H264EncoderName();

}  // namespace video
