// The character tables run on every typed text: their cost per byte.
#include <benchmark/benchmark.h>

#include <string>

#include "data/assets.h"

namespace {

// Traditional conversion of the whole built-in Wubi dictionary (about 0.9 MB).
void BM_SimplifiedToTraditionalDictionary(benchmark::State& state) {
  const std::string_view text = ime::data::WubiDictionary();
  for (auto _ : state) benchmark::DoNotOptimize(ime::data::SimplifiedToTraditional(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimplifiedToTraditionalDictionary);

// A committed word of four characters, the common case.
void BM_SimplifiedToTraditionalWord(benchmark::State& state) {
  const std::string word = "国家发展";
  for (auto _ : state) benchmark::DoNotOptimize(ime::data::SimplifiedToTraditional(word));
}
BENCHMARK(BM_SimplifiedToTraditionalWord);

// The Pinyin of every GBK double-byte code.
void BM_PinyinOfEveryCharacter(benchmark::State& state) {
  for (auto _ : state) {
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        const char character[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        benchmark::DoNotOptimize(ime::data::PinyinOfCharacter(std::string_view(character, 2)));
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * 126 * 191);
}
BENCHMARK(BM_PinyinOfEveryCharacter);

}  // namespace
