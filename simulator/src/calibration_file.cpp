/*
 * Turns a mask of calibrated poses into a three-line text and back, and keeps that text on disk.
 * Saving formats the text and hands it to an atomic replace; loading reads a bounded amount and
 * passes it to the parser, which verifies the checksum before it looks at the content. Failures
 * come back as false plus a reason, and the caller's data is written only once the whole text has
 * passed.
 */
#include "calibration_file.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "atomic_file/atomic_file.h"

namespace kova_sim {
namespace {

constexpr const char* kHeader = "KOVA-SIM-CALIBRATION 1\n";
constexpr const char* kChecksumTag = "checksum ";
constexpr size_t kMaxFileBytes = 64 * 1024;
constexpr uint32_t kKnownPoses = (1u << 6) - 1;  // GCP_TPose (0) .. GCP_VPose (5)

}  // namespace

// Reflected CRC-32, bit by bit: 0u - (crc & 1u) is all ones when the low bit is set, so the
// polynomial is applied without a branch. Size 0 gives 0.
uint32_t Crc32(const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string FormatCalibration(const CalibrationData& data) {
  char body[128];
  std::snprintf(body, sizeof body, "%sposes %" PRIu32 "\n", kHeader, data.calibratedPoses);
  std::string text(body);
  char sum[32];
  std::snprintf(sum, sizeof sum, "%s%08" PRIx32 "\n", kChecksumTag,
                Crc32(text.data(), text.size()));
  return text + sum;
}

bool ParseCalibration(const std::string& text, CalibrationData& out, std::string& error) {
  const size_t tag = text.rfind(kChecksumTag);
  if (tag == std::string::npos || (tag > 0 && text[tag - 1] != '\n')) {
    error = "no checksum line";
    return false;
  }
  const std::string sumText = text.substr(tag + std::strlen(kChecksumTag));
  char* end = nullptr;
  errno = 0;
  const unsigned long stored = std::strtoul(sumText.c_str(), &end, 16);
  // The tail must be nine characters long, like the eight digits and newline that
  // FormatCalibration writes, so text cut short or continued after the checksum is refused.
  if (errno != 0 || end == sumText.c_str() || std::strcmp(end, "\n") != 0 || sumText.size() != 9) {
    error = "malformed checksum line";
    return false;
  }
  if (static_cast<uint32_t>(stored) != Crc32(text.data(), tag)) {
    error = "checksum mismatch (damaged file)";
    return false;
  }
  const std::string body = text.substr(0, tag);
  if (body.compare(0, std::strlen(kHeader), kHeader) != 0) {
    error = "not a calibration file of this library or of another version";
    return false;
  }
  unsigned long poses = 0;
  char tail = 0;
  const std::string rest = body.substr(std::strlen(kHeader));
  // %c has to match the newline, and that newline must be the last character, so extra lines fail.
  // A mask of 63 passes; 64 sets bit 6 and is refused.
  if (std::sscanf(rest.c_str(), "poses %lu%c", &poses, &tail) != 2 || tail != '\n' ||
      rest.find('\n') != rest.size() - 1 ||
      (poses & ~static_cast<unsigned long>(kKnownPoses)) != 0) {
    error = "malformed poses line";
    return false;
  }
  out.calibratedPoses = static_cast<uint32_t>(poses);
  return true;
}

bool SaveCalibrationFile(const std::string& path, const CalibrationData& data, std::string& error) {
  if (path.empty()) {
    error = "empty path";
    return false;
  }
  // Synced beside the old file and renamed over it, so a power cut leaves one file or the other,
  // and the temporaries of a save that was killed are removed by the next one.
  try {
    KOVA::ReplaceFileAtomically(path, FormatCalibration(data));
  } catch (const std::filesystem::filesystem_error& e) {
    error = std::string("cannot save ") + path + ": " + e.code().message();
    return false;
  }
  return true;
}

bool LoadCalibrationFile(const std::string& path, CalibrationData& out, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = std::string("cannot open: ") + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    text.append(buf, n);
    // Exactly 65536 bytes still pass, and at most 69632 are held however long the file is.
    if (text.size() > kMaxFileBytes) break;
  }
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    error = "read error";
    return false;
  }
  if (text.size() > kMaxFileBytes) {
    error = "file too large";
    return false;
  }
  return ParseCalibration(text, out, error);
}

}  // namespace kova_sim
