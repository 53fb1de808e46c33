/*
 * Exposes assets linked into the binary as extern byte arrays with their sizes: the macro declares
 * each pair, AssetTable pairs each with a file name in a fixed order, and the accessors pick
 * entries by that index. KeyClip maps a key's GBK text to its clip through kKeyTexts, whose order
 * matches the clip entries from index 8. PinyinOfCharacter and SimplifiedToTraditional find a
 * double-byte character's slot with GbkSlot and read it from their tables.
 */
#include "data/assets.h"

#include <array>
#include <cstdint>

// Declares, with C linkage, the bytes and the 32-bit size of one asset; IME_ASSET then wraps the
// pair as a string_view.
#define IME_DECLARE_ASSET(name)                   \
  extern "C" const char ime_asset_##name[];       \
  extern "C" const std::uint32_t ime_asset_##name##_size;

IME_DECLARE_ASSET(wubi_dictionary)
IME_DECLARE_ASSET(pinyin_dictionary)
IME_DECLARE_ASSET(character_pinyin)
IME_DECLARE_ASSET(traditional)
IME_DECLARE_ASSET(command_clip)
IME_DECLARE_ASSET(tray_icon)
IME_DECLARE_ASSET(program_icon)
IME_DECLARE_ASSET(bar_picture)
IME_DECLARE_ASSET(key_0)
IME_DECLARE_ASSET(key_1)
IME_DECLARE_ASSET(key_2)
IME_DECLARE_ASSET(key_3)
IME_DECLARE_ASSET(key_4)
IME_DECLARE_ASSET(key_5)
IME_DECLARE_ASSET(key_6)
IME_DECLARE_ASSET(key_7)
IME_DECLARE_ASSET(key_8)
IME_DECLARE_ASSET(key_9)
IME_DECLARE_ASSET(key_dash)
IME_DECLARE_ASSET(key_plus)
IME_DECLARE_ASSET(key_minus)
IME_DECLARE_ASSET(key_times)
IME_DECLARE_ASSET(key_divide)
IME_DECLARE_ASSET(key_point)
IME_DECLARE_ASSET(key_equals)

#define IME_ASSET(name) std::string_view(ime_asset_##name, ime_asset_##name##_size)

namespace ime::data {
namespace {

// Order of the key clips in Assets(), after the eight other assets.
constexpr std::size_t kFirstKeyClip = 8;

// Key texts in GBK, in the order of their clips.
constexpr std::array<std::string_view, 17> kKeyTexts = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "\xA1\xAA",  // — (main keyboard minus)
    "+", "-", "*", "/", ".",
    "\xA3\xBD",  // ＝
};

// Built on first call as a function-local static; the accessors and kFirstKeyClip rely on the
// order of its entries.
const std::array<Asset, 25>& AssetTable() {
  static const std::array<Asset, 25> table = {{
      {"wubi_dictionary.txt", IME_ASSET(wubi_dictionary)},
      {"pinyin_dictionary.txt", IME_ASSET(pinyin_dictionary)},
      {"character_pinyin.bin", IME_ASSET(character_pinyin)},
      {"traditional.bin", IME_ASSET(traditional)},
      {"command.wav", IME_ASSET(command_clip)},
      {"tray.ico", IME_ASSET(tray_icon)},
      {"program.ico", IME_ASSET(program_icon)},
      {"bar.bmp", IME_ASSET(bar_picture)},
      {"clips/key_0.wav", IME_ASSET(key_0)},
      {"clips/key_1.wav", IME_ASSET(key_1)},
      {"clips/key_2.wav", IME_ASSET(key_2)},
      {"clips/key_3.wav", IME_ASSET(key_3)},
      {"clips/key_4.wav", IME_ASSET(key_4)},
      {"clips/key_5.wav", IME_ASSET(key_5)},
      {"clips/key_6.wav", IME_ASSET(key_6)},
      {"clips/key_7.wav", IME_ASSET(key_7)},
      {"clips/key_8.wav", IME_ASSET(key_8)},
      {"clips/key_9.wav", IME_ASSET(key_9)},
      {"clips/key_dash.wav", IME_ASSET(key_dash)},
      {"clips/key_plus.wav", IME_ASSET(key_plus)},
      {"clips/key_minus.wav", IME_ASSET(key_minus)},
      {"clips/key_times.wav", IME_ASSET(key_times)},
      {"clips/key_divide.wav", IME_ASSET(key_divide)},
      {"clips/key_point.wav", IME_ASSET(key_point)},
      {"clips/key_equals.wav", IME_ASSET(key_equals)},
  }};
  return table;
}

// Both character tables have one slot per GBK double-byte code.
constexpr std::size_t kGbkSlots = 126 * 190;
// The length of each syllable record; a shorter syllable ends at its first NUL byte, and one of
// full length has none.
constexpr std::size_t kSyllableBytes = 8;

bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The slot of a double-byte code, or kGbkSlots when it is not one.
std::size_t GbkSlot(unsigned char lead, unsigned char trail) {
  // Lead bytes 0x81..0xFE give 126 rows and trail bytes 0x40..0xFE without 0x7F give 190 columns,
  // hence kGbkSlots.
  if (!IsLeadByte(lead) || trail < 0x40 || trail > 0xFE || trail == 0x7F) {
    return kGbkSlots;
  }
  // Trails above 0x7F shift down one to close the gap: lead 0x81 with trail 0x80 is slot 63, and
  // lead 0x82 with trail 0x40 is slot 190.
  return (lead - 0x81u) * 190u + (trail < 0x7F ? trail - 0x40u : trail - 0x41u);
}

}  // namespace

std::string_view WubiDictionary() { return AssetTable()[0].bytes; }
std::string_view PinyinDictionary() { return AssetTable()[1].bytes; }
std::string_view CharacterPinyinTable() { return AssetTable()[2].bytes; }
std::string_view TraditionalTable() { return AssetTable()[3].bytes; }
std::string_view CommandClip() { return AssetTable()[4].bytes; }
std::string_view TrayIcon() { return AssetTable()[5].bytes; }
std::string_view ProgramIcon() { return AssetTable()[6].bytes; }
std::string_view BarPicture() { return AssetTable()[7].bytes; }

std::string_view KeyClip(std::string_view key_text) {
  for (std::size_t i = 0; i < kKeyTexts.size(); ++i) {
    // Any other text gives an empty view.
    if (kKeyTexts[i] == key_text) return AssetTable()[kFirstKeyClip + i].bytes;
  }
  return {};
}

std::span<const Asset> Assets() { return AssetTable(); }

std::string PinyinOfCharacter(std::string_view gbk_character) {
  if (gbk_character.size() != 2) return {};
  const std::size_t slot = GbkSlot(static_cast<unsigned char>(gbk_character[0]),
                                   static_cast<unsigned char>(gbk_character[1]));
  if (slot == kGbkSlots) return {};
  const std::string_view table = CharacterPinyinTable();
  // The first 2 × kGbkSlots bytes hold one big-endian syllable number per slot, 0 meaning no
  // reading; numbers count from 1 into the records that follow.
  const std::size_t number = static_cast<unsigned char>(table[2 * slot]) * 256u +
                             static_cast<unsigned char>(table[2 * slot + 1]);
  if (number == 0) return {};
  // Example: number 3 starts at byte 2 × 23940 + 2 × 8 = 47896.
  const std::string_view syllable =
      table.substr(2 * kGbkSlots + (number - 1) * kSyllableBytes, kSyllableBytes);
  return std::string(syllable.substr(0, syllable.find('\0')));
}

std::string SimplifiedToTraditional(std::string_view gbk_text) {
  const std::string_view table = TraditionalTable();
  std::string result(gbk_text);
  for (std::size_t i = 0; i < result.size(); ++i) {
    const auto lead = static_cast<unsigned char>(result[i]);
    // Single bytes, and a lead byte that ends the text, are copied unchanged.
    if (!IsLeadByte(lead) || i + 1 == result.size()) continue;
    const std::size_t slot = GbkSlot(lead, static_cast<unsigned char>(result[i + 1]));
    // A slot whose first byte is zero keeps the character, and so does an invalid pair, whose
    // second byte is still passed over below.
    if (slot != kGbkSlots && table[2 * slot] != '\0') {
      result[i] = table[2 * slot];
      result[i + 1] = table[2 * slot + 1];
    }
    ++i;  // the trail byte belongs to this character
  }
  return result;
}

}  // namespace ime::data
