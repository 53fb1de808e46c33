#include "engine/text_delivery.h"

#include <string_view>

#include "common/program_state.h"
#include "data/assets.h"
#include "engine/foreground_input.h"

namespace ime {
namespace {

constexpr const char* kOutputItems[] = {kStandardOutputItem, kTraditionalOutputItem, kBig5OutputItem,
                                        kShiftJisOutputItem};

// A byte that begins a character of two bytes in the code page (936, 950 or
// 932); none does in any other.
bool IsLeadByte(unsigned char byte, unsigned code_page) {
  if (code_page == kCodePageShiftJis) return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
  return (code_page == kCodePageGbk || code_page == kCodePageBig5) && byte >= 0x81 && byte <= 0xFE;
}

void TickOutputItem(Program& program, std::string_view item) {
  for (const char* each : kOutputItems) program.platform.SetMenuChecked(program.bar, each, false);
  program.platform.SetMenuChecked(program.bar, item, true);
}

}  // namespace

std::size_t SendTextToFocus(Program& program, std::string& text) {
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
  if (focus == 0) return 0;  // no window takes the text: it is lost

  // Posted, not sent: a target that does not answer cannot hold up the bar.
  // A post the system refuses (the target's queue is full) ends the typing:
  // a later character getting through would land before the refused one.
  if (!platform.IsWindowUnicode(focus)) {
    // An ANSI window joins the bytes itself, as they are.
    std::size_t posted = 0;
    for (; posted < text.size(); ++posted) {
      if (!platform.PostMessageA(focus, kWmChar, static_cast<unsigned char>(text[posted]), 1)) break;
    }
    return posted;
  }
  // A Unicode window would join the bytes of PostMessageA in the system's ANSI
  // code page, not in the encoding ticked: it gets the characters themselves,
  // one by one.
  const unsigned code_page = OutputCodePage(program);
  const std::string_view whole = WholeCharacters(text, code_page);
  std::size_t posted = 0;
  while (posted < whole.size()) {
    const std::size_t length = IsLeadByte(static_cast<unsigned char>(whole[posted]), code_page) ? 2 : 1;
    for (char16_t unit : platform.DecodeCodePage(whole.substr(posted, length), code_page)) {
      if (!platform.PostMessageW(focus, kWmChar, unit, 1)) return posted;
    }
    posted += length;
  }
  return posted;
}

unsigned OutputCodePage(Program& program) {
  if (program.platform.IsMenuChecked(program.bar, kBig5OutputItem)) return kCodePageBig5;
  if (program.platform.IsMenuChecked(program.bar, kShiftJisOutputItem)) return kCodePageShiftJis;
  return kCodePageGbk;
}

std::string_view WholeCharacters(std::string_view text, unsigned code_page) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsLeadByte(static_cast<unsigned char>(text[i]), code_page)) {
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
