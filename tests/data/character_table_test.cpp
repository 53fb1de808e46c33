// The Pinyin-of-a-character and simplified-to-traditional tables.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "data/assets.h"

namespace {

// There are 126 lead bytes (0x81–0xFE). Each has 190 trail bytes (0x40–0xFE, minus 0x7F), giving
// 23,940 slots.
constexpr std::size_t kGbkSlots = 126 * 190;

bool IsGbkCharacter(unsigned char lead, unsigned char trail) {
  return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

struct PinyinCase {
  std::string_view character;
  std::string_view pinyin;
};

const PinyinCase kPinyinCases[] = {
    {"中", "zhong"}, {"国", "guo"}, {"绿", "lv"},  {"行", "xing"}, {"女", "nv"},
    {"略", "lve"},   {"國", "guo"}, {"长", "zhang"}, {"嗯", "n"},
    {"　", ""},           // full-width blank: no reading
    {"a", ""},  {"ab", ""}, {"", ""}, {"中国", ""},
    {"\xB9", ""},         // a lead byte alone
    {"\x81\x7F", ""},     // not a GBK code
};

TEST(CharacterPinyin, FirstTonelessReadingPerCharacter) {
  const std::string_view table = ime::data::CharacterPinyinTable();
  // Layout: two bytes per GBK slot, followed by the syllables as 8-byte, zero-padded entries.
  ASSERT_GT(table.size(), 2 * kGbkSlots);
  ASSERT_EQ((table.size() - 2 * kGbkSlots) % 8, 0u);
  const std::size_t syllables = (table.size() - 2 * kGbkSlots) / 8;
  std::string previous;
  for (std::size_t i = 0; i < syllables; ++i) {
    const std::string_view entry = table.substr(2 * kGbkSlots + 8 * i, 8);
    // A syllable runs up to the first NUL. The assertions that follow require that the rest of the
    // entry is only NULs.
    const std::string syllable(entry.substr(0, entry.find('\0')));
    ASSERT_FALSE(syllable.empty());
    ASSERT_EQ(syllable.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos);
    ASSERT_EQ(entry.find_first_not_of('\0', syllable.size()), std::string_view::npos);
    // Strictly ascending order also means no syllable appears twice.
    ASSERT_LT(previous, syllable);
    previous = syllable;
  }
  std::size_t with_reading = 0;
  for (std::size_t slot = 0; slot < kGbkSlots; ++slot) {
    // The number is big-endian and 1-based. For example, the bytes 0x00 0x05 name the fifth
    // syllable, and 0 means the slot has no reading.
    const unsigned number = static_cast<unsigned char>(table[2 * slot]) * 256u +
                            static_cast<unsigned char>(table[2 * slot + 1]);
    ASSERT_LE(number, syllables);
    with_reading += number != 0;
  }
  // The threshold only requires that most GBK slots carry a reading.
  EXPECT_GT(with_reading, 20000u);  // the GBK ideographs

  for (const PinyinCase& c : kPinyinCases) {
    EXPECT_EQ(ime::data::PinyinOfCharacter(c.character), c.pinyin) << c.pinyin;
  }
}

struct TraditionalCase {
  std::string_view text;
  std::string_view traditional;
};

const TraditionalCase kTraditionalCases[] = {
    {"国", "\x87\xF8"},  // 國
    {"中", "中"},
    {"发", "發"},
    {"后", "後"},
    {"简体字", "簡體字"},
    {"a国+1中", "a國+1中"},
    {"國", "國"},
    {"", ""},
    {"abc", "abc"},
    {"\xB9", "\xB9"},            // a lead byte alone at the end stays
    {"a\xB9\xFA", "a\x87\xF8"},  // 国 after ASCII
    {"\xD6\xB9\xFA", "\xD6\xB9\xFA"},  // trail 0xB9 of a character is not a lead
};

TEST(SimplifiedToTraditional, CharacterByCharacterInGbk) {
  const std::string_view table = ime::data::TraditionalTable();
  // Two bytes per slot, holding the traditional form's GBK code, or 0x00 0x00 when the character
  // has none.
  ASSERT_EQ(table.size(), 2 * kGbkSlots);
  std::size_t converted = 0;
  for (std::size_t slot = 0; slot < kGbkSlots; ++slot) {
    const auto lead = static_cast<unsigned char>(table[2 * slot]);
    const auto trail = static_cast<unsigned char>(table[2 * slot + 1]);
    if (lead == 0 && trail == 0) continue;
    ASSERT_TRUE(IsGbkCharacter(lead, trail)) << slot;
    // Recomputes the slot of the listed form itself. Trails above 0x7F shift down by one because
    // 0x7F is skipped: lead 0x81 with trail 0x80 gives 0x80 - 0x41 = slot 63.
    const std::size_t own = (lead - 0x81u) * 190u + (trail < 0x7F ? trail - 0x40u : trail - 0x41u);
    ASSERT_NE(own, slot);  // a listed form differs from its character
    ++converted;
  }
  EXPECT_GT(converted, 2000u);

  // The cases include text that mixes ASCII and double-byte characters.
  for (const TraditionalCase& c : kTraditionalCases) {
    EXPECT_EQ(ime::data::SimplifiedToTraditional(c.text), c.traditional);
  }
}

}  // namespace
