// Built-in data assets of the input bar: the two dictionaries, the sound
// clips, the icons, the bar picture and the two character tables. All are
// embedded read-only in the program; every text is GBK bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ime::data {

// The built-in Wubi 86 dictionary: one line per code, each line preceded by
// CR LF, no CR LF after the last line.
std::string_view WubiDictionary();

// The built-in Pinyin dictionary: one word per line, each line preceded by
// CR LF, and a CR LF after the last line.
std::string_view PinyinDictionary();

// The RIFF WAVE clip spoken for a digit or operator key text ("0".."9", "—",
// "+", "-", "*", "/", ".", "＝" in GBK); empty for any other text.
std::string_view KeyClip(std::string_view key_text);

// The click played before a command key (RIFF WAVE, 10,044 bytes).
std::string_view CommandClip();

// Icon files (ICO, eight 32-bit images from 128 down to 16 pixels).
std::string_view TrayIcon();
std::string_view ProgramIcon();

// The bar's background picture: a 301 x 48, 24-bit BMP file.
std::string_view BarPicture();

// The Pinyin of one GBK double-byte character: its first reading, toneless,
// lower case, "v" for u-umlaut; empty when it has none or the text is not one
// double-byte character.
std::string PinyinOfCharacter(std::string_view gbk_character);

// Replaces every simplified character of a GBK text that has a traditional
// form in GBK by that form; double-byte characters are never split, all other
// bytes stay as they are.
std::string SimplifiedToTraditional(std::string_view gbk_text);

// The two character tables as embedded (see tools/gen_character_pinyin.py and
// tools/gen_traditional.py for their layout).
std::string_view CharacterPinyinTable();
std::string_view TraditionalTable();

// Every embedded asset with the name of its file under data/.
struct Asset {
  std::string_view file;
  std::string_view bytes;
};
std::span<const Asset> Assets();

}  // namespace ime::data
