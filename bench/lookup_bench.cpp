// The candidate search over the built-in dictionaries, against the floor of
// one memchr pass over the same text. Every case reports `vs_floor`: its time
// per iteration divided by the time of that memchr pass, measured in the same
// run by this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "data/assets.h"
#include "engine/candidate_search.h"
#include "platform/canvas_metric.h"
#include "engine/key_handler.h"
#include "platform/sim/desktop.h"
#include "startup/input_mode.h"
#include "startup/program_start.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kWubi = "\xCE\xE5\xB1\xCA";    // 五笔
const std::string kPinyin = "\xC6\xB4\xD2\xF4";  // 拼音

// A byte value that does not occur in the text (a dictionary text has no
// zero byte), so memchr reads the whole text.
char AbsentByte(std::string_view text) {
  for (int byte = 0; byte < 256; ++byte) {
    if (text.find(static_cast<char>(byte)) == std::string_view::npos) return static_cast<char>(byte);
  }
  return 0;
}

// Nanoseconds of one memchr pass over the text: the best of a few batches.
double FloorNanoseconds(std::string_view text) {
  static std::map<const char*, double> floors;
  const auto known = floors.find(text.data());
  if (known != floors.end()) return known->second;
  const char absent = AbsentByte(text);
  double best = 1e300;
  for (int batch = 0; batch < 20; ++batch) {
    constexpr int kPasses = 50;
    const auto start = Clock::now();
    for (int pass = 0; pass < kPasses; ++pass) {
      const void* hit = std::memchr(text.data(), absent, text.size());
      benchmark::DoNotOptimize(hit);
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
    best = std::min(best, elapsed.count() / kPasses);
  }
  floors.emplace(text.data(), best);
  return best;
}

// Runs `body` once per iteration and reports vs_floor against the text's floor.
template <typename Body>
void Timed(benchmark::State& state, std::string_view text, Body body) {
  const double floor = FloorNanoseconds(text);
  const auto start = Clock::now();
  for (auto _ : state) body();
  const std::chrono::duration<double, std::nano> elapsed = Clock::now() - start;
  state.counters["vs_floor"] =
      benchmark::Counter(elapsed.count() / static_cast<double>(state.iterations()) / floor);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// ---- Searches over the whole built-in Wubi text ------------------------------

constexpr std::string_view kAbsentKey = "\r\nzzzz ";

void BM_MemchrFloor(benchmark::State& state) {
  const std::string_view text = ime::data::WubiDictionary();
  const char absent = AbsentByte(text);
  Timed(state, text, [&] {
    const void* hit = std::memchr(text.data(), absent, text.size());
    benchmark::DoNotOptimize(hit);
  });
}
BENCHMARK(BM_MemchrFloor);

void BM_MemmemAbsent(benchmark::State& state) {
  const std::string_view text = ime::data::WubiDictionary();
  Timed(state, text, [&] {
    const void* hit = memmem(text.data(), text.size(), kAbsentKey.data(), kAbsentKey.size());
    benchmark::DoNotOptimize(hit);
  });
}
BENCHMARK(BM_MemmemAbsent);

void BM_StringViewFindAbsent(benchmark::State& state) {
  const std::string_view text = ime::data::WubiDictionary();
  Timed(state, text, [&] { benchmark::DoNotOptimize(text.find(kAbsentKey)); });
}
BENCHMARK(BM_StringViewFindAbsent);

void BM_FindBytesAbsent(benchmark::State& state) {
  const std::string_view text = ime::data::WubiDictionary();
  Timed(state, text, [&] { benchmark::DoNotOptimize(ime::FindBytes(text, kAbsentKey, 0)); });
}
BENCHMARK(BM_FindBytesAbsent);

// The scalar search of the i686 build, natively.
void BM_FindBytesPortableAbsent(benchmark::State& state) {
  const std::string_view text = ime::data::WubiDictionary();
  Timed(state, text, [&] {
    benchmark::DoNotOptimize(ime::detail::FindBytesPortable(text, kAbsentKey, 0));
  });
}
BENCHMARK(BM_FindBytesPortableAbsent);

// Keys of frequent bytes: the last line's key (found at the end) and the
// absent key of a code of frequent letters.
void BM_FindBytesKey(benchmark::State& state, std::string_view key) {
  const std::string_view text = ime::data::WubiDictionary();
  Timed(state, text, [&] { benchmark::DoNotOptimize(ime::FindBytes(text, key, 0)); });
}
BENCHMARK_CAPTURE(BM_FindBytesKey, last_line, std::string_view("\r\nyyyy "));
BENCHMARK_CAPTURE(BM_FindBytesKey, absent_frequent, std::string_view("\r\naaaa  "));
BENCHMARK_CAPTURE(BM_FindBytesKey, crlf_blank, std::string_view("\r\n "));

// ---- Lookups -------------------------------------------------------------------

// A new lookup of a code, as typing a letter does.
void BM_WubiNewLookup(benchmark::State& state, std::string_view code) {
  const std::string_view text = ime::data::WubiDictionary();
  ime::PageState page_state;
  Timed(state, text, [&] {
    benchmark::DoNotOptimize(ime::LookupPage(text, code, kWubi, ime::PageRequest::New, "",
                                             page_state, ime::CanvasTextWidth));
  });
}
BENCHMARK_CAPTURE(BM_WubiNewLookup, a, std::string_view("a"));
BENCHMARK_CAPTURE(BM_WubiNewLookup, wy, std::string_view("wy"));
BENCHMARK_CAPTURE(BM_WubiNewLookup, wyv, std::string_view("wyv"));
BENCHMARK_CAPTURE(BM_WubiNewLookup, wyve, std::string_view("wyve"));
BENCHMARK_CAPTURE(BM_WubiNewLookup, yyyy_last_line, std::string_view("yyyy"));
BENCHMARK_CAPTURE(BM_WubiNewLookup, yyyx_absent_near_end, std::string_view("yyyx"));
BENCHMARK_CAPTURE(BM_WubiNewLookup, zzzz_absent, std::string_view("zzzz"));

void BM_PinyinFirstPage(benchmark::State& state, std::string_view code) {
  const std::string_view text = ime::data::PinyinDictionary();
  ime::PageState page_state;
  Timed(state, text, [&] {
    benchmark::DoNotOptimize(ime::LookupPage(text, code, kPinyin, ime::PageRequest::New, "",
                                             page_state, ime::CanvasTextWidth));
  });
}
BENCHMARK_CAPTURE(BM_PinyinFirstPage, a, std::string_view("a"));
BENCHMARK_CAPTURE(BM_PinyinFirstPage, z, std::string_view("z"));
BENCHMARK_CAPTURE(BM_PinyinFirstPage, zuzuzhang_last_line, std::string_view("zuzuzhang"));
BENCHMARK_CAPTURE(BM_PinyinFirstPage, absent, std::string_view("zzz"));

// Next page after the first page of a one-letter prefix: a page computed from
// where the first one stopped.
void BM_PinyinNextPage(benchmark::State& state, std::string_view code) {
  const std::string_view text = ime::data::PinyinDictionary();
  ime::PageState first;
  const ime::LookupOutcome shown =
      ime::LookupPage(text, code, kPinyin, ime::PageRequest::New, "", first, ime::CanvasTextWidth);
  Timed(state, text, [&] {
    ime::PageState page_state = first;
    benchmark::DoNotOptimize(ime::LookupPage(text, code, kPinyin, ime::PageRequest::Next,
                                             shown.caption, page_state, ime::CanvasTextWidth));
  });
}
BENCHMARK_CAPTURE(BM_PinyinNextPage, a, std::string_view("a"));
BENCHMARK_CAPTURE(BM_PinyinNextPage, s, std::string_view("s"));

// ---- One key through the key handler on the simulated desktop ----------------------
// The bar as it runs, in a mode, with the built-in dictionary; each iteration
// puts `code` back into the code label and hands the key to HandleKey, which
// looks the new code up and shows its page.

const std::string kCodeLabel = "\xB1\xE0\xC2\xEB\xB1\xEA\xC7\xA9";  // 编码标签

class RunningBar {
 public:
  explicit RunningBar(const std::string& mode) : platform_(desktop_.NewProcess()), program_(platform_) {
    desktop_.RunInProcess(platform_, [&] { ime::LaunchProgram(program_); });
    ime::SwitchInputMode(program_, mode);
  }
  ime::Program& program() { return program_; }
  void SetCode(std::string_view code) { platform_.SetCaption(program_.bar, kCodeLabel, code); }

 private:
  ime::sim::Desktop desktop_;
  ime::sim::SimPlatform& platform_;
  ime::Program program_;
};

void BM_WubiLetterKey(benchmark::State& state, std::string_view code_before, std::string key) {
  RunningBar bar(kWubi);
  std::vector<std::string>& history = bar.program().globals.typed_code_history;
  Timed(state, bar.program().globals.dictionary_text, [&] {
    bar.SetCode(code_before);
    history.assign(1, std::string(code_before));
    ime::HandleKey(bar.program(), key);
  });
}
BENCHMARK_CAPTURE(BM_WubiLetterKey, a, std::string_view(""), std::string("a"));
BENCHMARK_CAPTURE(BM_WubiLetterKey, wy, std::string_view("w"), std::string("y"));
BENCHMARK_CAPTURE(BM_WubiLetterKey, wyv, std::string_view("wy"), std::string("v"));
BENCHMARK_CAPTURE(BM_WubiLetterKey, wyve, std::string_view("wyv"), std::string("e"));
BENCHMARK_CAPTURE(BM_WubiLetterKey, yyyy_last_line, std::string_view("yyy"), std::string("y"));
BENCHMARK_CAPTURE(BM_WubiLetterKey, yyyx_absent_near_end, std::string_view("yyy"), std::string("x"));

void BM_PinyinLetterKey(benchmark::State& state) {
  RunningBar bar(kPinyin);
  Timed(state, bar.program().globals.dictionary_text, [&] {
    bar.SetCode("");
    ime::HandleKey(bar.program(), "a");
  });
}
BENCHMARK(BM_PinyinLetterKey);

void BM_PinyinNextPageKey(benchmark::State& state) {
  RunningBar bar(kPinyin);
  ime::Globals& globals = bar.program().globals;
  bar.SetCode("");
  ime::HandleKey(bar.program(), "a");
  const int position = globals.search_position;
  const std::string next_page = "\xBA\xF3\xB7\xAD";  // 后翻
  Timed(state, globals.dictionary_text, [&] {
    globals.page_number = 0;
    globals.stored_pages.clear();
    globals.search_position = position;
    ime::HandleKey(bar.program(), next_page);
  });
}
BENCHMARK(BM_PinyinNextPageKey);

}  // namespace
