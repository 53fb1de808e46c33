// The width of a text on a canvas, which measures in 宋体 with a character height
// of 12 pixels: 6 pixels a single-byte character, 12 a GBK double-byte one (a
// lead byte 0x81..0xFE with the byte after it; a lead byte that ends the text
// counts as a single-byte character). The Windows backend measures it with the
// font itself; the simulated desktop and tests that need no desktop use this.
#pragma once

#include <string_view>

namespace ime {

inline int CanvasTextWidth(std::string_view text) {
  int width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x81 && byte <= 0xFE && i + 1 < text.size()) {
      width += 12;
      ++i;
    } else {
      width += 6;
    }
  }
  return width;
}

}  // namespace ime
