// A hotkey message's road to the key handler: the row lookup in hotkey_ids.
#include <benchmark/benchmark.h>

#include "engine/hotkeys.h"
#include "platform/sim/desktop.h"
#include "startup/program_start.h"

namespace {

void BM_DispatchHotkey(benchmark::State& state) {
  ime::sim::Desktop desktop;
  ime::sim::SimPlatform& platform = desktop.NewProcess();
  ime::Program program(platform);
  desktop.RunInProcess(platform, [&] { ime::LaunchProgram(program); });
  int handled = 0;
  program.key_handler = [&handled](ime::Program&, const std::string&) { ++handled; };
  // Row 59, the last one compared: the longest search.
  const auto id = static_cast<std::uintptr_t>(ime::Member(program.globals.hotkey_ids, ime::kLastDispatchedRow));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ime::DispatchHotkey(program, program.bar, ime::kWmHotkey, id, 0));
  }
  if (handled != state.iterations()) state.SkipWithError("a dispatch was lost");
}
BENCHMARK(BM_DispatchHotkey);

}  // namespace
