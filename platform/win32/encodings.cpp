#include "platform/win32/win32_api.h"

#include "platform/win32/encodings.h"

#include "platform/win32/win32_platform.h"

namespace ime::win32 {

std::wstring WideText(std::string_view text, unsigned code_page) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = ::MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string CodePageText(std::wstring_view wide, unsigned code_page) {
  if (wide.empty()) return {};
  // UTF-8 takes no flag; the others are asked for no best-fit mapping.
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(wide.size());
  const int length = ::WideCharToMultiByte(code_page, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, flags, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::string Win32Platform::ConvertCodePage(std::string_view text, unsigned from_code_page, unsigned to_code_page) {
  return CodePageText(WideText(text, from_code_page), to_code_page);
}

std::u16string Win32Platform::DecodeCodePage(std::string_view text, unsigned code_page) {
  const std::wstring wide = WideText(text, code_page);
  return std::u16string(wide.begin(), wide.end());
}

}  // namespace ime::win32
