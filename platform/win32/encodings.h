// Code page conversions of the Windows backend. Internal to it.
#pragma once

#include <string>
#include <string_view>

namespace ime::win32 {

// The text of a code page as UTF-16 (MultiByteToWideChar).
std::wstring WideText(std::string_view text, unsigned code_page);
// UTF-16 in a code page (WideCharToMultiByte); a character the code page lacks
// becomes its default character "?", never a best-fit look-alike.
std::string CodePageText(std::wstring_view wide, unsigned code_page);

}  // namespace ime::win32
