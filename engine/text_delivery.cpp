#include "engine/text_delivery.h"

#include <string_view>

#include "common/program_state.h"
#include "data/assets.h"
#include "engine/foreground_input.h"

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

  // The focus window of the foreground application, read in its input state.
  // When the foreground window is the program's own, it is the program's own
  // focused control.
  const WindowHandle focus = ReadForegroundInput(platform, [&platform] { return platform.GetFocus(); });
  if (focus == 0) return;  // no window takes the text: it is lost

  // Posted, not sent: a target that does not answer cannot hold up the bar.
  if (!platform.IsWindowUnicode(focus)) {
    // An ANSI window joins the bytes itself, as they are.
    for (char byte : text) platform.PostMessageA(focus, kWmChar, static_cast<unsigned char>(byte), 1);
    return;
  }
  // A Unicode window would join the bytes of PostMessageA in the system's ANSI
  // code page, not in the encoding ticked: it gets the characters themselves.
  const unsigned code_page = OutputCodePage(program);
  for (char16_t unit : platform.DecodeCodePage(WholeCharacters(text, code_page), code_page)) {
    platform.PostMessageW(focus, kWmChar, unit, 1);
  }
}

unsigned OutputCodePage(Program& program) {
  if (program.platform.IsMenuChecked(program.bar, kBig5OutputItem)) return kCodePageBig5;
  if (program.platform.IsMenuChecked(program.bar, kShiftJisOutputItem)) return kCodePageShiftJis;
  return kCodePageGbk;
}

std::string_view WholeCharacters(std::string_view text, unsigned code_page) {
  auto is_lead = [code_page](unsigned char byte) {
    if (code_page == kCodePageShiftJis) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    return (code_page == kCodePageGbk || code_page == kCodePageBig5) && byte >= 0x81 && byte <= 0xFE;
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_lead(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (i + 1 == text.size()) {
      return text.substr(0, i);
    } else {
      i += 2;
    }
  }
  return text;
}

void OnStandardOutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kStandardOutputItem); }

void OnTraditionalOutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kTraditionalOutputItem); }

void OnBig5OutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kBig5OutputItem); }

void OnShiftJisOutputMenuClick(Program& program, const Event&) { TickOutputItem(program, kShiftJisOutputItem); }

}  // namespace ime
