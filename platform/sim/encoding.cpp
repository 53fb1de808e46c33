/*
 * Converts byte text between iconv encodings for the simulated desktop. A Converter owns one iconv
 * descriptor for the length of a single call, and its Run pushes the input through a fixed buffer.
 * TryConvertText stops at the first byte that does not convert. ConvertText puts "?" in place of
 * each such byte and resumes after it. Readable converts GBK one character at a time and escapes
 * whatever fails.
 */
#include "platform/sim/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

namespace ime::sim {
namespace {

class Converter {
 public:
  // iconv_open takes the target first. An unsupported pair throws logic_error, so Run never works
  // on an invalid descriptor.
  Converter(const char* from, const char* to) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::logic_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much as it can; returns false at the first byte it cannot
  // convert, with `in` and `in_left` pointing at it.
  bool Run(char*& in, std::size_t& in_left, std::string& out) {
    char buffer[256];
    while (in_left > 0) {
      char* o = buffer;
      std::size_t o_left = sizeof buffer;
      std::size_t r = iconv(cd_, &in, &in_left, &o, &o_left);
      out.append(buffer, o - buffer);
      // E2BIG only means the buffer filled, so the loop appends it and goes on. Any other error
      // stops with `in` at the offending byte.
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    char* o = buffer;
    std::size_t o_left = sizeof buffer;
    // A null input flushes any final shift state into the output.
    iconv(cd_, nullptr, nullptr, &o, &o_left);
    out.append(buffer, o - buffer);
    return true;
  }

 private:
  iconv_t cd_;
};

}  // namespace

bool TryConvertText(std::string_view text, const char* from, const char* to, std::string& out) {
  Converter converter(from, to);
  std::string source(text);
  char* in = source.data();
  std::size_t in_left = source.size();
  // On failure `out` keeps whatever converted before the bad byte.
  out.clear();
  return converter.Run(in, in_left, out);
}

std::string ConvertText(std::string_view text, const char* from, const char* to) {
  Converter converter(from, to);
  std::string source(text);
  char* in = source.data();
  std::size_t in_left = source.size();
  std::string out;
  while (!converter.Run(in, in_left, out)) {
    out += '?';
    // Each failure consumes exactly one byte, so the loop always ends.
    ++in;
    --in_left;
  }
  return out;
}

std::string GbkToUtf8(std::string_view gbk) { return ConvertText(gbk, kCodePage936, "UTF-8"); }
std::string Utf8ToGbk(std::string_view utf8) { return ConvertText(utf8, "UTF-8", kCodePage936); }

std::string Readable(std::string_view gbk) {
  std::string out;
  for (std::size_t i = 0; i < gbk.size();) {
    std::size_t n = GbkCharLength(gbk, i);
    std::string utf8;
    unsigned char c = static_cast<unsigned char>(gbk[i]);
    // Double-byte characters and single printable ASCII bytes are tried. Control bytes, lone bytes
    // of 0x80 and above, and pairs iconv rejects are escaped byte by byte; a lone 0x81 becomes the
    // four characters \x81.
    if ((n == 2 || c < 0x80) && c >= 0x20 && TryConvertText(gbk.substr(i, n), kCodePage936, "UTF-8", utf8)) {
      out += utf8;
    } else {
      for (std::size_t k = 0; k < n; ++k) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(gbk[i + k]));
        out += hex;
      }
    }
    i += n;
  }
  return out;
}

}  // namespace ime::sim
