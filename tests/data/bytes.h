// Little helpers for reading the binary assets in tests.
#pragma once

#include <cstdint>
#include <string_view>

namespace ime::data::testing {

// Little-endian: the bytes 0x34 0x12 give 0x1234. at() throws std::out_of_range past the end.
inline std::uint32_t U16(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes.at(at)) |
         static_cast<unsigned char>(bytes.at(at + 1)) << 8;
}

inline std::uint32_t U32(std::string_view bytes, std::size_t at) {
  // Low half first.
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

inline std::int32_t S32(std::string_view bytes, std::size_t at) {
  // Two's-complement reading: 0xFFFFFFFF gives -1.
  return static_cast<std::int32_t>(U32(bytes, at));
}

inline int Sample(std::string_view bytes, std::size_t at) {
  // Signed 16-bit PCM sample: 0xFFFF gives -1.
  return static_cast<std::int16_t>(U16(bytes, at));
}

}  // namespace ime::data::testing
