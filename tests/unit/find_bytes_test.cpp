// FindBytes: the plain substring search of the lookups, on every path the
// build holds (each chosen explicitly), and the choice of the path.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "engine/find_bytes.h"
#include "platform/canvas_metric.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;

// FindBytes as the program calls it, then every path the build holds.
struct Search {
  std::string name;
  ime::ByteSearch search;
};

std::vector<Search> Searches() {
  std::vector<Search> searches{{"FindBytes", [](std::string_view t, std::string_view k, std::size_t f) {
                                  return ime::FindBytes(t, k, f);
                                }}};
  for (ime::SearchPath path : ime::BuiltSearchPaths()) {
    searches.push_back({std::string(ime::SearchPathName(path)), ime::SearchOf(path)});
  }
  return searches;
}

struct Case {
  const char* name;
  std::string text;
  std::string key;
  std::size_t from;
  std::size_t expected;
};

// Texts longer than one 64-byte round of the SSE2 search, with a match placed
// at a given offset.
std::string Filler(std::size_t size) { return std::string(size, 'x'); }

std::string With(std::size_t size, std::size_t at, std::string_view piece) {
  std::string text = Filler(size);
  text.replace(at, piece.size(), piece);
  return text;
}

const Case kCases[] = {
    {"first occurrence", "abcabc", "bc", 0, 1},
    {"from after the first", "abcabc", "bc", 2, 4},
    {"from on the match", "abcabc", "bc", 4, 4},
    {"from past the last", "abcabc", "bc", 5, npos},
    {"at the start", "\r\na x", "\r\na ", 0, 0},
    {"at the very end", "xx\r\nyyyy", "yyyy", 0, 4},
    {"whole text", "abc", "abc", 0, 0},
    {"key longer than text", "ab", "abc", 0, npos},
    {"key longer than the rest", "abcab", "abc", 1, npos},
    {"empty text", "", "a", 0, npos},
    {"empty key at from", "abc", "", 2, 2},
    {"empty key at the end", "abc", "", 3, 3},
    {"empty key beyond", "abc", "", 4, npos},
    {"empty key in empty text", "", "", 0, 0},
    {"from beyond the text", "abc", "a", 7, npos},
    {"absent", "\r\na \xB9\xA4\r\nb \xC1\xCB", "\r\nc ", 0, npos},
    {"high bytes", "\xB9\xA4\xB8\xEA", "\xA4\xB8", 0, 1},
    {"high bytes exact", "\xB9\xA4\xB8\xEA", "\xA4\xB9", 0, npos},
    {"high byte not a letter", "\xE1\xE2", "\x61\x62", 0, npos},
    {"one byte", "\r\nab", "b", 0, 3},
    {"one high byte", "ab\xFE", "\xFE", 1, 2},
    {"repeated bytes", "aaaaab", "aab", 0, 3},
    {"long, at start", With(1000, 0, "\r\nzz "), "\r\nzz ", 0, 0},
    {"long, at end", With(1000, 995, "\r\nzz "), "\r\nzz ", 0, 995},
    {"long, across blocks", With(1000, 62, "\r\nzz "), "\r\nzz ", 0, 62},
    {"long, across a 16 block", With(1000, 78, "\r\nzz "), "\r\nzz ", 0, 78},
    {"long, from after", With(1000, 62, "\r\nzz ") + "\r\nzz ", "\r\nzz ", 63, 1000},
    {"long, absent", Filler(1000), "\r\nzz ", 0, npos},
    {"long, partial at end", Filler(1000) + "\r\nzz", "\r\nzz ", 0, npos},
    {"long, near misses", std::string(500, 'z') + " " + std::string(500, 'z'), "zzz zzzz", 0, 497},
};

TEST(FindBytes, Table) {
  for (const Search& s : Searches()) {
    for (const Case& c : kCases) EXPECT_EQ(s.search(c.text, c.key, c.from), c.expected) << s.name << ": " << c.name;
  }
}

TEST(FindBytes, DefaultStartsAtZero) { EXPECT_EQ(ime::FindBytes("xab", "ab"), 1u); }

// Random texts and keys from a small alphabet with CR, LF, blank and GBK
// bytes, against std::string_view::find.
TEST(FindBytes, AgreesWithStringViewFind) {
  std::mt19937 random(20240611);
  const char alphabet[] = {'a', 'b', 'z', ' ', '\r', '\n', '\xB9', '\xA4', '\xFE'};
  auto pick = [&](std::size_t limit) {
    return std::uniform_int_distribution<std::size_t>(0, limit)(random);
  };
  auto random_text = [&](std::size_t size, std::size_t letters) {
    std::string text;
    for (std::size_t i = 0; i < size; ++i) text += alphabet[pick(letters - 1)];
    return text;
  };
  const std::vector<Search> searches = Searches();
  for (int round = 0; round < 20000; ++round) {
    const std::size_t letters = 2 + pick(sizeof alphabet - 2);
    const std::string text = random_text(pick(round % 10 == 0 ? 600 : 150), letters);
    std::string key;
    if (pick(1) == 0 && !text.empty()) {
      const std::size_t at = pick(text.size() - 1);
      key = text.substr(at, pick(9));
    } else {
      key = random_text(pick(8), letters);
    }
    const std::size_t from = pick(text.size() + 2);
    const std::size_t expected = std::string_view(text).find(key, from);
    for (const Search& s : searches) {
      ASSERT_EQ(s.search(text, key, from), expected)
          << s.name << ": text size " << text.size() << " key size " << key.size() << " from " << from;
    }
  }
}

// A view into a larger buffer: nothing past the view's end may match.
TEST(FindBytes, NeverReadsPastTheView) {
  const std::string buffer = std::string(200, 'x') + "\r\nzz ";
  for (std::size_t size = 0; size <= 204; ++size) {
    const std::string_view text(buffer.data(), size);
    for (const Search& s : Searches()) EXPECT_EQ(s.search(text, "\r\nzz ", 0), npos) << s.name << " " << size;
  }
  for (const Search& s : Searches()) {
    EXPECT_EQ(s.search(std::string_view(buffer.data(), 205), "\r\nzz ", 0), 200u) << s.name;
  }
}

// The key planted right behind the view's end, one byte of it cut off, after
// a run of the key's own rare letters (so every start is a candidate and the
// vector loops run to the end): a start past the last possible one would
// find it.
TEST(FindBytes, NoStartPastTheLast) {
  for (std::size_t size = 0; size <= 300; ++size) {
    const std::string buffer = std::string(size, 'z') + "\r\nzz ";
    const std::string_view text(buffer.data(), buffer.size() - 1);
    for (const Search& s : Searches()) {
      for (std::size_t from = 0; from <= std::min<std::size_t>(size, 3); ++from) {
        EXPECT_EQ(s.search(text, "\r\nzz ", from), npos) << s.name << " " << size << " " << from;
      }
      EXPECT_EQ(s.search(buffer, "\r\nzz ", 0), size) << s.name;
    }
  }
}

// Every start a candidate of the word filter but none a match: the byte above
// an equal byte is flagged as well now and then (a borrow), and is sorted out.
TEST(FindBytes, NearMissesOfEveryByteValue) {
  for (int value = 1; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const char next = static_cast<char>(value ^ 1);
    std::string text;
    for (int i = 0; i < 70; ++i) text += {byte, next};
    const std::string key{byte, next, next};
    for (const Search& s : Searches()) {
      EXPECT_EQ(s.search(text, key, 0), npos) << s.name << " " << value;
      EXPECT_EQ(s.search(text + next, key, 0), text.size() - 2) << s.name << " " << value;
    }
  }
}

// Key bytes frequent all along the text: the dense scan goes span after span,
// memchr in between; a match is found wherever it lies against the spans.
TEST(FindBytes, MatchesAcrossTheDenseSpans) {
  std::vector<std::size_t> places;
  for (std::size_t at = 4050; at < 4150; ++at) places.push_back(at);
  for (std::size_t at = 8150; at < 8250; ++at) places.push_back(at);
  for (const Search& s : Searches()) {
    for (std::size_t at : places) {
      const std::string text = std::string(at, 'z') + "\r\nzz " + std::string(50, 'z');
      ASSERT_EQ(s.search(text, "\r\nzz ", 0), at) << s.name;
      ASSERT_EQ(s.search(text, "\r\nzz ", 1), at) << s.name;
      ASSERT_EQ(s.search(text, "\r\nzz ", at + 1), npos) << s.name;
    }
  }
}

TEST(SearchPath, TheBestPathTheProcessorRuns) {
  using ime::SearchPath;
  EXPECT_EQ(ime::ChooseSearchPath({.sse2 = false, .avx2 = false}), SearchPath::Portable);
  EXPECT_EQ(ime::ChooseSearchPath({.sse2 = false, .avx2 = true}), SearchPath::Portable);
  const std::vector<SearchPath> built = ime::BuiltSearchPaths();
  const bool sse2_built = std::find(built.begin(), built.end(), SearchPath::Sse2) != built.end();
  const bool avx2_built = std::find(built.begin(), built.end(), SearchPath::Avx2) != built.end();
  EXPECT_EQ(ime::ChooseSearchPath({.sse2 = true, .avx2 = false}), sse2_built ? SearchPath::Sse2 : SearchPath::Portable);
  EXPECT_EQ(ime::ChooseSearchPath({.sse2 = true, .avx2 = true}),
            avx2_built ? SearchPath::Avx2 : sse2_built ? SearchPath::Sse2 : SearchPath::Portable);
}

#if defined(__i386__) || defined(__x86_64__)
// Every x86 build holds SSE2, and this machine has it: the program takes it
// (or AVX2 where the build holds that and the processor has it too).
TEST(SearchPath, AnX86BuildTakesTheVectorSearchOnThisMachine) {
  const std::vector<ime::SearchPath> built = ime::BuiltSearchPaths();
  ASSERT_NE(std::find(built.begin(), built.end(), ime::SearchPath::Sse2), built.end());
  const ime::CpuFeatures cpu = ime::DetectCpuFeatures();
  ASSERT_TRUE(cpu.sse2);
  const bool avx2_built = std::find(built.begin(), built.end(), ime::SearchPath::Avx2) != built.end();
  EXPECT_EQ(ime::ChosenSearchPath(), cpu.avx2 && avx2_built ? ime::SearchPath::Avx2 : ime::SearchPath::Sse2);
  EXPECT_EQ(ime::ChooseSearchPath({.sse2 = true, .avx2 = false}), ime::SearchPath::Sse2);
}
#endif

TEST(CanvasTextWidth, SixPerSingleByteTwelvePerDoubleByte) {
  EXPECT_EQ(ime::CanvasTextWidth(""), 0);
  EXPECT_EQ(ime::CanvasTextWidth(" 1."), 18);
  EXPECT_EQ(ime::CanvasTextWidth("\xB9\xA4"), 12);
  EXPECT_EQ(ime::CanvasTextWidth(" 1.\xB9\xA4\xB8\xEA "), 48);
  EXPECT_EQ(ime::CanvasTextWidth("\x81\x40"), 12);  // lead 0x81, trail 0x40
  EXPECT_EQ(ime::CanvasTextWidth("\x80\x41"), 12);  // 0x80 is no lead byte
  EXPECT_EQ(ime::CanvasTextWidth("a\xB9"), 12);     // a lead byte alone at the end
}

}  // namespace
