// The candidate search over the built-in dictionaries, against the floor of
// one memchr pass over the same text. Every case reports `vs_floor`: its time
// per iteration divided by the time of that memchr pass, measured in the same
// run by this program. Each key case runs on every search path that the build
// holds and this processor runs ("portable", "sse2", "avx2"), the path the
// second part of its name; the last lines name the worst case of each path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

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

// The median and the least of some times.
struct Times {
  double median = 0;
  double best = 0;
};

Times Summary(std::vector<double> values) {
  if (values.empty()) return {};
  const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), middle, values.end());
  return {*middle, *std::min_element(values.begin(), values.end())};
}

// Nanoseconds of one memchr pass over the text, of many passes measured anew
// for each case, so that the machine's load at the time weighs on the floor
// as on the case.
Times FloorNanoseconds(std::string_view text) {
  const char absent = AbsentByte(text);
  std::vector<double> passes;
  for (int pass = 0; pass < 301; ++pass) {
    const auto start = Clock::now();
    const void* hit = std::memchr(text.data(), absent, text.size());
    benchmark::DoNotOptimize(hit);
    benchmark::ClobberMemory();
    passes.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
  }
  return Summary(std::move(passes));
}

// Runs `body` once per iteration and reports vs_floor: the median time of an
// iteration over the median time of the text's floor (medians on both sides:
// a moment when other work takes the processor weighs on neither); and
// best_vs_floor, the least over the least: the code's own speed on a machine
// that other work shares.
template <typename Body>
void Timed(benchmark::State& state, std::string_view text, Body body) {
  const Times floor = FloorNanoseconds(text);
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = Clock::now();
    body();
    times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
  }
  const Times own = Summary(std::move(times));
  state.counters["vs_floor"] = benchmark::Counter(own.median / floor.median);
  state.counters["best_vs_floor"] = benchmark::Counter(own.best / floor.best);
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

// The byte search on one path: the absent key, the last line's key (found at
// the end), the absent key of a code of frequent letters.
void FindBytesKey(benchmark::State& state, ime::ByteSearch search, std::string_view key) {
  const std::string_view text = ime::data::WubiDictionary();
  Timed(state, text, [&] { benchmark::DoNotOptimize(search(text, key, 0)); });
}

// ---- Lookups -------------------------------------------------------------------

// A new lookup of a code, as typing a letter does.
void WubiNewLookup(benchmark::State& state, ime::ByteSearch search, std::string_view code) {
  const std::string_view text = ime::data::WubiDictionary();
  ime::PageState page_state;
  Timed(state, text, [&] {
    benchmark::DoNotOptimize(ime::LookupPage(text, code, kWubi, ime::PageRequest::New, "",
                                             page_state, ime::CanvasTextWidth, search));
  });
}

void PinyinFirstPage(benchmark::State& state, ime::ByteSearch search, std::string_view code) {
  const std::string_view text = ime::data::PinyinDictionary();
  ime::PageState page_state;
  Timed(state, text, [&] {
    benchmark::DoNotOptimize(ime::LookupPage(text, code, kPinyin, ime::PageRequest::New, "",
                                             page_state, ime::CanvasTextWidth, search));
  });
}

// Next page after the first page of a one-letter prefix: a page computed from
// where the first one stopped.
void PinyinNextPage(benchmark::State& state, ime::ByteSearch search, std::string_view code) {
  const std::string_view text = ime::data::PinyinDictionary();
  ime::PageState first;
  const ime::LookupOutcome shown = ime::LookupPage(text, code, kPinyin, ime::PageRequest::New, "",
                                                   first, ime::CanvasTextWidth, search);
  Timed(state, text, [&] {
    ime::PageState page_state = first;
    benchmark::DoNotOptimize(ime::LookupPage(text, code, kPinyin, ime::PageRequest::Next,
                                             shown.caption, page_state, ime::CanvasTextWidth, search));
  });
}

// ---- One key through the key handler on the simulated desktop ----------------------
// The bar as it runs, in a mode, with the built-in dictionary; each iteration
// puts `code` back into the code label and hands the key to HandleKey, which
// looks the new code up and shows its page.

const std::string kCodeLabel = "\xB1\xE0\xC2\xEB\xB1\xEA\xC7\xA9";  // 编码标签

class RunningBar {
 public:
  RunningBar(const std::string& mode, ime::ByteSearch search)
      : platform_(desktop_.NewProcess()), program_(platform_) {
    desktop_.RunInProcess(platform_, [&] { ime::LaunchProgram(program_); });
    ime::SwitchInputMode(program_, mode);
    program_.byte_search = search;
  }
  ime::Program& program() { return program_; }
  void SetCode(std::string_view code) { platform_.SetCaption(program_.bar, kCodeLabel, code); }

 private:
  ime::sim::Desktop desktop_;
  ime::sim::SimPlatform& platform_;
  ime::Program program_;
};

void WubiLetterKey(benchmark::State& state, ime::ByteSearch search, std::string_view code_before,
                   std::string key) {
  RunningBar bar(kWubi, search);
  std::vector<std::string>& history = bar.program().globals.typed_code_history;
  Timed(state, bar.program().globals.dictionary_text, [&] {
    bar.SetCode(code_before);
    history.assign(1, std::string(code_before));
    ime::HandleKey(bar.program(), key);
  });
}

void PinyinLetterKey(benchmark::State& state, ime::ByteSearch search) {
  RunningBar bar(kPinyin, search);
  Timed(state, bar.program().globals.dictionary_text, [&] {
    bar.SetCode("");
    ime::HandleKey(bar.program(), "a");
  });
}
void PinyinNextPageKey(benchmark::State& state, ime::ByteSearch search) {
  RunningBar bar(kPinyin, search);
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
// ---- Every key case on every path --------------------------------------------

// Names "<case>/<path>/<key>", so that each case shows on each path the
// product can take.
void RegisterPaths() {
  using Body = std::function<void(benchmark::State&, ime::ByteSearch)>;
  std::vector<std::pair<std::string, Body>> cases;
  for (std::string_view key : {std::string_view("\r\nzzzz "), std::string_view("\r\nyyyy "),
                               std::string_view("\r\naaaa  ")}) {
    const std::string name = key == "\r\nzzzz "   ? "absent"
                             : key == "\r\nyyyy " ? "last_line"
                                                   : "absent_frequent";
    cases.emplace_back("find_bytes/%s/" + name, [key](benchmark::State& s, ime::ByteSearch f) { FindBytesKey(s, f, key); });
  }
  const std::pair<const char*, const char*> wubi[] = {{"a", "a"},
                                                      {"wy", "wy"},
                                                      {"wyv", "wyv"},
                                                      {"wyve", "wyve"},
                                                      {"yyyy", "yyyy_last_line"},
                                                      {"yyyx", "yyyx_absent_near_end"},
                                                      {"zzzz", "zzzz_absent"}};
  for (const auto& [code, name] : wubi) {
    cases.emplace_back(std::string("wubi_lookup/%s/") + name,
                       [code](benchmark::State& s, ime::ByteSearch f) { WubiNewLookup(s, f, code); });
  }
  const std::pair<const char*, const char*> pinyin[] = {
      {"a", "a"}, {"z", "z_late"}, {"zuzuzhang", "zuzuzhang_last_line"}, {"zzz", "zzz_absent"}};
  for (const auto& [code, name] : pinyin) {
    cases.emplace_back(std::string("pinyin_first_page/%s/") + name,
                       [code](benchmark::State& s, ime::ByteSearch f) { PinyinFirstPage(s, f, code); });
  }
  for (const char* code : {"a", "s"}) {
    cases.emplace_back(std::string("pinyin_next_page/%s/") + code,
                       [code](benchmark::State& s, ime::ByteSearch f) { PinyinNextPage(s, f, code); });
  }
  const std::tuple<const char*, const char*, const char*> keys[] = {{"", "a", "a"},
                                                                    {"w", "y", "wy"},
                                                                    {"wy", "v", "wyv"},
                                                                    {"wyv", "e", "wyve"},
                                                                    {"yyy", "y", "yyyy_last_line"},
                                                                    {"yyy", "x", "yyyx_absent_near_end"}};
  for (const auto& [before, key, name] : keys) {
    cases.emplace_back(std::string("wubi_letter_key/%s/") + name, [before, key](benchmark::State& s, ime::ByteSearch f) {
      WubiLetterKey(s, f, before, key);
    });
  }
  cases.emplace_back("pinyin_letter_key/%s/a", [](benchmark::State& s, ime::ByteSearch f) { PinyinLetterKey(s, f); });
  cases.emplace_back("pinyin_next_page_key/%s/a",
                     [](benchmark::State& s, ime::ByteSearch f) { PinyinNextPageKey(s, f); });

  for (ime::SearchPath path : ime::BuiltSearchPaths()) {
    if (path != ime::SearchPath::Portable && ime::ChooseSearchPath(ime::DetectCpuFeatures()) < path) continue;
    const ime::ByteSearch search = ime::SearchOf(path);
    for (const auto& [pattern, body] : cases) {
      std::string name = pattern;
      name.replace(name.find("%s"), 2, ime::SearchPathName(path));
      benchmark::RegisterBenchmark(name.c_str(), [body, search](benchmark::State& s) { body(s, search); });
    }
  }
}

// The console output, and at its end the worst vs_floor of each path.
class WorstCaseReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal.
  WorstCaseReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto counter = run.counters.find("vs_floor");
      const auto best = run.counters.find("best_vs_floor");
      const std::string name = run.benchmark_name();
      const std::size_t slash = name.find('/');
      if (counter == run.counters.end() || best == run.counters.end() || slash == std::string::npos) continue;
      const std::string path = name.substr(slash + 1, name.find('/', slash + 1) - slash - 1);
      Worst& worst = worst_[path];
      if (counter->second.value > worst.vs_floor) worst = {name, counter->second.value, best->second.value};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (ime::SearchPath path : ime::BuiltSearchPaths()) {
      const auto found = worst_.find(std::string(ime::SearchPathName(path)));
      if (found == worst_.end()) continue;
      std::printf("worst %-8s %-50s vs_floor %.2f (best_vs_floor %.2f)\n", found->first.c_str(),
                  found->second.name.c_str(), found->second.vs_floor, found->second.best_vs_floor);
    }
  }

 private:
  struct Worst {
    std::string name;
    double vs_floor = 0;
    double best_vs_floor = 0;
  };
  std::map<std::string, Worst> worst_;
};

}  // namespace

int main(int argc, char** argv) {
  RegisterPaths();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  WorstCaseReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
