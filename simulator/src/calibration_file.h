// The simulator's own calibration file: a short text with a CRC-32 over everything before
// the checksum line, so that a damaged or foreign file is refused as a whole.
#pragma once

#include <cstdint>
#include <string>

namespace kova_sim {

struct CalibrationData {
  uint32_t calibratedPoses = 0;  // bit (1 << CalibrationPose) per completed pose
};

uint32_t Crc32(const void* data, size_t size);

std::string FormatCalibration(const CalibrationData& data);

// Parses a whole file's text; on failure returns false and a short reason in `error`.
bool ParseCalibration(const std::string& text, CalibrationData& out, std::string& error);

// Writes through a temporary file beside `path` and renames it over, so an existing file is
// either replaced whole or left untouched. Returns false with a reason.
bool SaveCalibrationFile(const std::string& path, const CalibrationData& data, std::string& error);

bool LoadCalibrationFile(const std::string& path, CalibrationData& out, std::string& error);

}  // namespace kova_sim
