// The font file's bytes, built into the program so that pictures need no font at run time and
// look the same on every machine.
#include "font_data.h"

__asm__(
    ".section .rodata\n"
    ".balign 16\n"
    ".global kova_font_begin\n"
    ".hidden kova_font_begin\n"
    "kova_font_begin:\n"
    ".incbin \"" KOVA_FONT_FILE
    "\"\n"
    ".global kova_font_end\n"
    ".hidden kova_font_end\n"
    "kova_font_end:\n"
    ".previous\n");

extern "C" const unsigned char kova_font_begin[];
extern "C" const unsigned char kova_font_end[];

namespace viewer {

std::span<const unsigned char> FontFileBytes() {
  return {kova_font_begin, static_cast<size_t>(kova_font_end - kova_font_begin)};
}

}  // namespace viewer
