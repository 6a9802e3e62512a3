#include "engine/text_request.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The prefix must be given in lower case, since only the characters of s are lowered.
bool StartsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string FileUrlToPath(const std::string& url, std::string& error) {
  error.clear();
  if (!StartsWithNoCase(url, "file://")) {
    error = "unsupported URL (only file:// is read): " + url;
    return {};
  }
  std::string rest = url.substr(7);
  if (!rest.empty() && rest[0] != '/') {
    // file://host/path: only the local host is ours.
    const size_t slash = rest.find('/');
    const std::string host = rest.substr(0, slash);
    if (host != "localhost" || slash == std::string::npos) {
      error = "unsupported host in file URL: " + url;
      return {};
    }
    rest = rest.substr(slash);
  }
  if (rest.empty()) {
    error = "file URL without a path: " + url;
    return {};
  }
  if (rest.find('\0') != std::string::npos) {
    // The file system would cut the path at the NUL ("a\0/../x" reads "a"); the message
    // shows each one escaped, so that the log line is not cut either.
    std::string shown;
    for (char c : url) shown += c == '\0' ? std::string("%00") : std::string(1, c);
    error = "file URL contains a NUL byte: " + shown;
    return {};
  }
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // A digit past the end counts as -1 too, so a URL ending in "%4" is malformed.
    const int hi = i + 1 < rest.size() ? HexValue(rest[i + 1]) : -1;
    const int lo = i + 2 < rest.size() ? HexValue(rest[i + 2]) : -1;
    if (hi < 0 || lo < 0) {
      error = "malformed percent escape in file URL: " + url;
      return {};
    }
    // "%2F" gives 2 * 16 + 15 = 47, a slash. Decoded bytes are not scanned again: "%2541" becomes
    // "%41".
    const char decoded = static_cast<char>(hi * 16 + lo);
    if (decoded == '\0') {
      error = "file URL contains a NUL byte: " + url;
      return {};
    }
    path += decoded;
    i += 2;
  }
  return path;
}

void TextRequest::Perform() {
  if (done_) return;
  // Set before any work, so a failed request is not tried again either.
  done_ = true;
  const std::string path = FileUrlToPath(url_, error_);
  if (!error_.empty()) return;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) {
    error_ = "file not found: " + path;
    return;
  }
  if (!std::filesystem::is_regular_file(status)) {
    error_ = "not a regular file: " + path;
    return;
  }
  // Checked before reading, so that an oversized file is not loaded into memory.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxBytes) {
    error_ = ec ? "could not read: " + path : "file too large to read as text: " + path;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad() || !in.is_open()) {
    error_ = "could not read: " + path;
    return;
  }
  // Drops a UTF-8 byte order mark, which is not part of the text.
  if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  text_ = std::move(text);
}

std::string FilePathToUrl(const std::string& path) {
  std::error_code failed;
  // A relative path is resolved against the working directory; if that fails it is used as given.
  std::filesystem::path absolute = std::filesystem::absolute(path, failed);
  if (failed) absolute = path;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : absolute.lexically_normal().string()) {
    // Unsigned, so that bytes above 127 give table indices from 0 to 15: 0xC3 becomes "%C3".
    const auto u = static_cast<unsigned char>(c);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      url += c;
    } else {
      url += '%';
      url += kHex[u >> 4];
      url += kHex[u & 15];
    }
  }
  return url;
}

}  // namespace engine
