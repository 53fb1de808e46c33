// The two icons and the bar picture: exact file layouts and the drawn bar.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "bytes.h"
#include "data/assets.h"

namespace {

using ime::data::testing::S32;
using ime::data::testing::U16;
using ime::data::testing::U32;

struct Icon {
  const char* name;
  std::string_view file;
};

// Checks the ICO layout: a reserved 0, type 1 and count 8. Eight 16-byte directory entries follow
// the 6-byte header, and the images are packed back to back in directory order.
TEST(Icons, EightThirtyTwoBitBmpImagesEach) {
  const unsigned sizes[] = {128, 96, 72, 64, 48, 32, 24, 16};
  const Icon icons[] = {{"tray", ime::data::TrayIcon()}, {"program", ime::data::ProgramIcon()}};
  for (const Icon& icon : icons) {
    SCOPED_TRACE(icon.name);
    const std::string_view file = icon.file;
    ASSERT_EQ(file.size(), 161862u);
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), 1u);  // icon
    ASSERT_EQ(U16(file, 4), 8u);
    // The first image begins right after the directory, at byte 134.
    std::size_t offset = 6 + 8 * 16;
    for (std::size_t i = 0; i < 8; ++i) {
      const unsigned size = sizes[i];
      SCOPED_TRACE(size);
      const std::string_view entry = file.substr(6 + 16 * i, 16);
      // The AND mask holds one bit per pixel, with each row padded to 32 bits. For size 24: one
      // 4-byte word per row times 24 rows is 96 bytes, so the image is 40 + 2304 + 96 = 2440
      // bytes.
      const std::size_t mask_bytes = (size + 31) / 32 * 4 * size;
      const std::size_t image_bytes = 40 + size * size * 4 + mask_bytes;
      EXPECT_EQ(static_cast<unsigned char>(entry[0]), size);
      EXPECT_EQ(static_cast<unsigned char>(entry[1]), size);
      EXPECT_EQ(U16(entry, 4), 1u);   // planes
      EXPECT_EQ(U16(entry, 6), 32u);  // bits per pixel
      EXPECT_EQ(U32(entry, 8), image_bytes);
      ASSERT_EQ(U32(entry, 12), offset);
      const std::string_view image = file.substr(offset, image_bytes);
      EXPECT_EQ(U32(image, 0), 40u);  // BITMAPINFOHEADER, not PNG
      EXPECT_EQ(S32(image, 4), static_cast<int>(size));
      // The header's height counts both the colour image and the mask, so it is twice the icon's
      // size.
      EXPECT_EQ(S32(image, 8), static_cast<int>(2 * size));
      EXPECT_EQ(U16(image, 12), 1u);
      EXPECT_EQ(U16(image, 14), 32u);
      EXPECT_EQ(U32(image, 16), 0u);  // uncompressed
      std::set<std::string_view> colours;
      // Only the colour pixels are looked at, never the mask.
      for (std::size_t p = 0; p < size * size; ++p) colours.insert(image.substr(40 + 4 * p, 4));
      EXPECT_GT(colours.size(), 2u);  // a picture, not a plain square
      offset += image_bytes;
    }
    // No bytes may follow the last image.
    EXPECT_EQ(offset, file.size());
  }
  // Skips the header and directory, which are the same for both icons, and compares only the image
  // data.
  EXPECT_NE(ime::data::TrayIcon().substr(134), ime::data::ProgramIcon().substr(134));
}

struct Pixel {
  int x, y;  // y = 0 is the top row
  unsigned char r, g, b;
};

// The bar's fill grey, used in all three channels.
constexpr unsigned char kGrey = 191;

const Pixel kBarPixels[] = {
    {150, 10, kGrey, kGrey, kGrey},  // fill
    {0, 0, 0, 0, 0},                 // frame
    {300, 0, 0, 0, 0},
    {0, 47, 0, 0, 0},
    {300, 47, 0, 0, 0},
    {150, 47, 0, 0, 0},
    {300, 30, 0, 0, 0},
    {150, 1, 252, 253, 254},  // near-white inside the top edge
    {1, 30, 252, 253, 254},   // and inside the left edge
    {299, 30, kGrey, kGrey, kGrey},
    {150, 46, kGrey, kGrey, kGrey},
    {2, 22, 0, 0, 0},  // rule between the label row and the candidate row
    {298, 22, 0, 0, 0},
    {299, 22, kGrey, kGrey, kGrey},
    {2, 23, 252, 253, 254},
    {298, 23, 252, 253, 254},
    {150, 21, kGrey, kGrey, kGrey},
    {150, 24, kGrey, kGrey, kGrey},
    {268, 29, 252, 253, 254},  // left square: raised edges
    {280, 41, 0, 0, 0},
    {272, 35, 0, 0, 0},        // tip of the left triangle
    {271, 35, kGrey, kGrey, kGrey},
    {281, 29, 252, 253, 254},  // right square
    {293, 41, 0, 0, 0},
    {289, 35, 0, 0, 0},        // tip of the right triangle
    {290, 35, kGrey, kGrey, kGrey},
    {267, 35, kGrey, kGrey, kGrey},  // outside the squares
    {294, 35, kGrey, kGrey, kGrey},
    {275, 28, kGrey, kGrey, kGrey},
    {275, 42, kGrey, kGrey, kGrey},
};

TEST(BarPicture, DrawnBar301By48In24Bits) {
  const std::string_view bmp = ime::data::BarPicture();
  // Each 24-bit row is padded to a multiple of four bytes: 301 × 3 = 903 bytes becomes 904.
  constexpr std::size_t kStride = (301 * 3 + 3) / 4 * 4;
  // The 54 bytes are the 14-byte file header plus the 40-byte info header, and no palette follows.
  ASSERT_EQ(bmp.size(), 54 + kStride * 48);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(U32(bmp, 2), bmp.size());
  EXPECT_EQ(U32(bmp, 10), 54u);
  EXPECT_EQ(U32(bmp, 14), 40u);
  EXPECT_EQ(S32(bmp, 18), 301);
  // A positive height means the rows are stored bottom-up.
  EXPECT_EQ(S32(bmp, 22), 48);  // bottom-up rows
  EXPECT_EQ(U16(bmp, 26), 1u);
  EXPECT_EQ(U16(bmp, 28), 24u);
  EXPECT_EQ(U32(bmp, 30), 0u);
  for (const Pixel& p : kBarPixels) {
    // Flips y and reads the bytes in BGR order. For example, pixel (150, 10) lies in stored row
    // 37, so it starts at 54 + 37 × 904 + 450 = 33952.
    const std::size_t at = 54 + (47 - p.y) * kStride + 3 * p.x;
    EXPECT_EQ(static_cast<unsigned char>(bmp[at + 2]), p.r) << p.x << "," << p.y;
    EXPECT_EQ(static_cast<unsigned char>(bmp[at + 1]), p.g) << p.x << "," << p.y;
    EXPECT_EQ(static_cast<unsigned char>(bmp[at]), p.b) << p.x << "," << p.y;
  }
}

}  // namespace
