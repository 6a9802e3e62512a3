// The files the report page carries inside itself, built into the program from
// third_party/vega/ and src/trials/page/ (cmake/EmbedText.cmake).
#pragma once

#include <string_view>

namespace kova_app::page_assets {

extern const std::string_view kVega;
extern const std::string_view kVegaLite;
extern const std::string_view kVegaEmbed;
extern const std::string_view kCharts;  // our charts, from the page's data
extern const std::string_view kStyle;

}  // namespace kova_app::page_assets
