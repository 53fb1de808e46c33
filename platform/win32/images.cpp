// Icons and pictures from the bytes of ICO and BMP files held in memory.
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"

#include <cstring>
#include <vector>

namespace ime::win32 {
namespace {

#pragma pack(push, 2)
// ICO file: a directory of images, then the images.
struct IcoDirectory {
  WORD reserved;
  WORD type;  // 1: icons
  WORD count;
};
struct IcoEntry {
  BYTE width, height, colour_count, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  DWORD offset;  // of the image in the file
};
// The same directory as icon resources hold it: the image is named by an id.
struct GroupIconEntry {
  BYTE width, height, colour_count, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

}  // namespace

HICON IconFromIcoFile(std::string_view ico_file, int width, int height) {
  IcoDirectory directory{};
  if (ico_file.size() < sizeof directory) return nullptr;
  std::memcpy(&directory, ico_file.data(), sizeof directory);
  if (directory.reserved != 0 || directory.type != 1 || directory.count == 0) return nullptr;
  if (ico_file.size() < sizeof directory + directory.count * sizeof(IcoEntry)) return nullptr;

  std::vector<IcoEntry> entries(directory.count);
  std::memcpy(entries.data(), ico_file.data() + sizeof directory, directory.count * sizeof(IcoEntry));
  std::vector<BYTE> group(sizeof directory + directory.count * sizeof(GroupIconEntry));
  std::memcpy(group.data(), &directory, sizeof directory);
  for (WORD i = 0; i < directory.count; ++i) {
    const IcoEntry& entry = entries[i];
    if (entry.offset > ico_file.size() || entry.bytes > ico_file.size() - entry.offset) return nullptr;
    GroupIconEntry group_entry{entry.width, entry.height, entry.colour_count, entry.reserved,
                               entry.planes, entry.bit_count, entry.bytes, static_cast<WORD>(i + 1)};
    std::memcpy(group.data() + sizeof directory + i * sizeof group_entry, &group_entry, sizeof group_entry);
  }
  const int id = ::LookupIconIdFromDirectoryEx(group.data(), TRUE, width, height, LR_DEFAULTCOLOR);
  if (id < 1 || id > directory.count) return nullptr;
  const IcoEntry& chosen = entries[id - 1];
  std::vector<BYTE> image(ico_file.begin() + chosen.offset, ico_file.begin() + chosen.offset + chosen.bytes);
  return ::CreateIconFromResourceEx(image.data(), static_cast<DWORD>(image.size()), TRUE, 0x00030000, width,
                                    height, LR_DEFAULTCOLOR);
}

HBITMAP BitmapFromBmpFile(std::string_view bmp_file) {
  BITMAPFILEHEADER file_header{};
  if (bmp_file.size() < sizeof file_header + sizeof(BITMAPINFOHEADER)) return nullptr;
  std::memcpy(&file_header, bmp_file.data(), sizeof file_header);
  if (file_header.bfType != 0x4D42) return nullptr;  // "BM"
  // The header and the pixels, copied so that BITMAPINFO is aligned.
  const std::size_t rest = bmp_file.size() - sizeof file_header;
  std::vector<DWORD> buffer((rest + sizeof(DWORD) - 1) / sizeof(DWORD));
  std::memcpy(buffer.data(), bmp_file.data() + sizeof file_header, rest);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(buffer.data());
  const BITMAPINFOHEADER& header = info->bmiHeader;
  if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0) return nullptr;
  if (file_header.bfOffBits < sizeof file_header + header.biSize || file_header.bfOffBits >= bmp_file.size()) {
    return nullptr;
  }
  const std::size_t pixels_at = file_header.bfOffBits - sizeof file_header;
  if (header.biCompression == BI_RGB) {
    const std::size_t stride = ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    if (stride * rows > rest - pixels_at) return nullptr;
  }
  OwnedScreenDc screen(::GetDC(nullptr));
  return ::CreateDIBitmap(screen.get(), &header, CBM_INIT, reinterpret_cast<const BYTE*>(buffer.data()) + pixels_at,
                          info, DIB_RGB_COLORS);
}

}  // namespace ime::win32
