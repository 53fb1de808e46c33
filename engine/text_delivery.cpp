#include "engine/text_delivery.h"

#include <string_view>

#include "common/program_state.h"
#include "data/assets.h"

namespace ime {
namespace {

constexpr const char* kOutputItems[] = {kStandardOutputItem, kTraditionalOutputItem, kBig5OutputItem,
                                        kShiftJisOutputItem};

void TickOutputItem(Program& program, std::string_view item) {
  for (const char* each : kOutputItems) program.platform.SetMenuChecked(program.bar, each, false);
  program.platform.SetMenuChecked(program.bar, item, true);
}

}  // namespace

void SendTextToFocus(Program& program, std::string& text) {
  Platform& platform = program.platform;
  if (platform.IsMenuChecked(program.bar, kTraditionalOutputItem)) text = data::SimplifiedToTraditional(text);
  if (platform.IsMenuChecked(program.bar, kBig5OutputItem)) {
    text = platform.ConvertCodePage(text, kCodePageGbk, kCodePageBig5);
  }
  if (platform.IsMenuChecked(program.bar, kShiftJisOutputItem)) {
    text = platform.ConvertCodePage(text, kCodePageGbk, kCodePageShiftJis);
  }

  // Sharing the foreground thread's input state shows its focus to GetFocus. The
  // attachment stays: the next text attaches to whichever thread is in front then.
  // When the foreground window is the program's own, attaching fails and GetFocus
  // gives the program's own focused control.
  const WindowHandle foreground = platform.GetForegroundWindow();
  const ThreadId foreground_thread = platform.GetWindowThreadProcessId(foreground);
  const ThreadId own_thread = platform.GetCurrentThreadId();
  platform.AttachThreadInput(foreground_thread, own_thread, true);
  const WindowHandle focus = platform.GetFocus();
  if (focus == 0) return;  // no window takes the bytes: they are lost

  // Posted, not sent: a target that does not answer cannot hold up the bar.
  for (char byte : text) platform.PostMessageA(focus, kWmChar, static_cast<unsigned char>(byte), 1);
}

void OnStandardOutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kStandardOutputItem); }

void OnTraditionalOutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kTraditionalOutputItem); }

void OnBig5OutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kBig5OutputItem); }

void OnShiftJisOutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kShiftJisOutputItem); }

}  // namespace ime
