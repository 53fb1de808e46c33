// The embedded assets are the committed files of data/, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "data/assets.h"

namespace {

// Reads in binary mode so that bytes such as CR LF arrive unchanged. A failed open records a
// failure and returns an empty string, which the ASSERT below then stops on.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Named {
  std::string_view file;
  std::string_view bytes;
};

TEST(EmbeddedAssets, EqualTheCommittedFiles) {
  const Named named[] = {
      {"wubi_dictionary.txt", ime::data::WubiDictionary()},
      {"pinyin_dictionary.txt", ime::data::PinyinDictionary()},
      {"character_pinyin.bin", ime::data::CharacterPinyinTable()},
      {"traditional.bin", ime::data::TraditionalTable()},
      {"command.wav", ime::data::CommandClip()},
      {"tray.ico", ime::data::TrayIcon()},
      {"program.ico", ime::data::ProgramIcon()},
      {"bar.bmp", ime::data::BarPicture()},
      {"clips/key_0.wav", ime::data::KeyClip("0")},
      {"clips/key_1.wav", ime::data::KeyClip("1")},
      {"clips/key_2.wav", ime::data::KeyClip("2")},
      {"clips/key_3.wav", ime::data::KeyClip("3")},
      {"clips/key_4.wav", ime::data::KeyClip("4")},
      {"clips/key_5.wav", ime::data::KeyClip("5")},
      {"clips/key_6.wav", ime::data::KeyClip("6")},
      {"clips/key_7.wav", ime::data::KeyClip("7")},
      {"clips/key_8.wav", ime::data::KeyClip("8")},
      {"clips/key_9.wav", ime::data::KeyClip("9")},
      {"clips/key_dash.wav", ime::data::KeyClip("\xA1\xAA")},
      {"clips/key_plus.wav", ime::data::KeyClip("+")},
      {"clips/key_minus.wav", ime::data::KeyClip("-")},
      {"clips/key_times.wav", ime::data::KeyClip("*")},
      {"clips/key_divide.wav", ime::data::KeyClip("/")},
      {"clips/key_point.wav", ime::data::KeyClip(".")},
      {"clips/key_equals.wav", ime::data::KeyClip("\xA3\xBD")},
  };
  // Assets() must list the same files, in the same order, as the table above. The size check
  // guards the indexing below.
  const auto assets = ime::data::Assets();
  ASSERT_EQ(assets.size(), std::size(named));
  for (std::size_t i = 0; i < std::size(named); ++i) {
    const Named& n = named[i];
    SCOPED_TRACE(n.file);
    // IME_DATA_DIR must be defined by the build as the data directory.
    const std::string committed = ReadFile(std::string(IME_DATA_DIR "/") + std::string(n.file));
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(n.bytes == committed);  // not EXPECT_EQ: no megabyte diffs
    EXPECT_EQ(assets[i].file, n.file);
    // Equal data pointers show that each accessor returns a view into the same storage that
    // Assets() lists.
    EXPECT_EQ(assets[i].bytes.data(), n.bytes.data());
  }
}

}  // namespace
