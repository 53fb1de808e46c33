// Expected texts of the native tests, converted from UTF-8 to GBK at run time with
// iconv, so that a comparison does not rest on the compiler flag that encodes the
// system's own literals.
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace ime::testing {

inline std::string Gbk(std::u8string_view utf8) {
  iconv_t cd = ::iconv_open("GBK", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv has no GBK");
  std::string in(reinterpret_cast<const char*>(utf8.data()), utf8.size());
  std::string out(in.size() * 2 + 4, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = in.size(), dst_left = out.size();
  const std::size_t result = ::iconv(cd, &src, &src_left, &dst, &dst_left);
  ::iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) throw std::runtime_error("text has no GBK form");
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace ime::testing
