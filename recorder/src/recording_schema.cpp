/*
 * Finds an entry point by its name and hashes a text into a 32-bit key with FNV-1a.
 */
#include "recorder/recording_schema.h"

namespace kova_rec {

// An unknown name gives kCount, so callers must test for it before indexing with the result.
EntryPoint EntryPointNamed(std::string_view name) {
  for (size_t i = 0; i < kEntryPointCount; ++i) {
    if (kEntryPointNames[i] == name) return static_cast<EntryPoint>(i);
  }
  return EntryPoint::kCount;
}

// Null hashes as the empty text does.
int32_t StringKey(const char* text) {
  uint32_t h = 2166136261u;
  for (const char* p = text ? text : ""; *p != '\0'; ++p) {
    h = (h ^ static_cast<uint8_t>(*p)) * 16777619u;
  }
  return static_cast<int32_t>(h);
}

}  // namespace kova_rec
