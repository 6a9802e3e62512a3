#pragma once

#include <memory>
#include <string>

namespace engine {

// A request to read a local file as text by URL ("file:///storage/x.txt"). Created with
// World::ReadText; it is performed at the start of the next frame, so it is never done in the
// frame that made it. Engine thread only.
class TextRequest {
 public:
  explicit TextRequest(std::string url) : url_(std::move(url)) {}

  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Done and read in full.
  bool succeeded() const { return done_ && error_.empty(); }
  // The file's text (UTF-8, a leading byte-order mark removed) when it succeeded.
  const std::string& text() const { return text_; }
  // Why it failed ("file not found: /x.txt", "unsupported URL: http://..."), empty otherwise.
  const std::string& error() const { return error_; }

  // Performs the read now (called by the World).
  void Perform();

  // Files larger than this are refused (bytes).
  static constexpr size_t kMaxBytes = 64u << 20;

 private:
  std::string url_;
  bool done_ = false;
  std::string text_;
  std::string error_;
};

// The local path of a "file://" URL (percent escapes decoded), or empty with `error` set.
std::string FileUrlToPath(const std::string& url, std::string& error);
// The "file://" URL of a local path: made absolute (against the working folder), every byte
// but letters, digits, "-._~" and "/" percent-escaped, so FileUrlToPath gives the path back.
std::string FilePathToUrl(const std::string& path);

}  // namespace engine
