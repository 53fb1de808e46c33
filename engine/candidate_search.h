// The candidate search of the input engine, as pure functions: the candidate
// lookup and paging as a state machine over a text, a code, the mode caption,
// the current caption and the page state. No program state, no platform call:
// a thin wrapper reads the labels, calls LookupPage and applies its effects.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/find_bytes.h"

namespace ime {

// The page state: three globals of the input engine.
struct PageState {
  int page_number = 0;                    // 0: first page shown; k: stored page k shown
  std::vector<std::string> stored_pages;  // the pages after the first, member 1 first
  int search_position = 0;                // 1-based position of the CR of the line, -1 none
};

enum class PageRequest {
  New,       // LookupCandidates(0, 0)
  Next,      // LookupCandidates(1, 0): "后翻"
  Previous,  // LookupCandidates(1, 1): "前翻"
};

// One effect on the bar's controls, in the order in which the lookup makes it.
struct LookupEffect {
  enum class Kind {
    SetCaption,    // caption of 选字标签 := text
    ShowPageUp,    // 前翻按钮 shown
    HidePageUp,    // 前翻按钮 hidden
    ShowPageDown,  // 后翻按钮 shown
  };
  Kind kind;
  std::string text;  // SetCaption only
  bool operator==(const LookupEffect&) const = default;
};

struct LookupOutcome {
  // Every write, in order. A computed page shows as SetCaption("") where the
  // lookup empties the caption, ShowPageDown where the page overflows, and one
  // SetCaption of the finished page (the item-by-item growth of the caption in
  // between is not observable and is folded into that last write).
  std::vector<LookupEffect> effects;
  // Summary of the effects: the caption after the call, whether the caption
  // was written at all, and the button actions.
  std::string caption;
  bool caption_changed = false;
  bool show_page_up = false;
  bool hide_page_up = false;
  bool show_page_down = false;
};

// LookupCandidates over `dictionary_text`: `code` is the caption
// of 编码标签, `mode_caption` that of 五笔拼音转换标签 (exactly "五笔" in GBK
// selects the Wubi lookup, anything else the prefix lookup), `current_caption`
// the caption of 选字标签 before the call. Updates `state`.
// `text_width` measures a text on the canvas 画板 (CanvasTextWidth of
// platform/canvas_metric.h without a desktop).
//
// Lines and states that the lookup must survive, and what it makes of them:
// - A line's end. Wubi: the window begins at the code's last letter and is
//   200 bytes long, cut at the end of the text (near the end it goes on to
//   the last byte, never stopping short of it, so the CR LF of a line that a
//   final CR LF ends is found too). Prefix: the 200 bytes from the code's first letter, cut at the
//   end of the text. When the window holds no CR LF but reaches the end of the
//   text, the line ends at the end of the text: the last line of a text
//   without a final CR LF (the built-in Wubi's "yyyy 言 方言 文言") shows its
//   words. When it holds no CR LF and does not reach the end (a Wubi line
//   whose words take more than 196 bytes, a prefix line longer than 198
//   bytes), the line is skipped: no item, no number; a skipped Wubi line still
//   counts among the 300 lines. Nothing is ever read outside the text.
// - A prefix line without a blank, or whose word (the second blank-separated
//   piece) is empty: skipped, no item, no number.
// - Empty pieces of the Wubi split (a line ending in a blank, "aaal 花花世界 ",
//   or two blanks in a row): no item, and no number is used.
// - Next page after a prefix page that ended with no further line
//   (`search_position` -1): the search from -1 is a search from the start of
//   the text ("the first position at or after -1"), so the first matching line
//   is found and the first page comes back as a further stored page; every
//   caption keeps exactly one trailing blank.
// - Page state that is not consistent (a page_number above the number of
//   stored pages) never indexes outside stored_pages: next page then computes
//   a page, previous page does the new lookup.
// - The Wubi lookup skips the search of "\r\n" + code that new lookup and
//   next page make before computing a page (and the emptying of the caption
//   that depends on it): the Wubi lookup overwrites `search_position` and
//   empties the caption first thing, so the result is the same with one pass
//   over the text less.
// - Positions are 32-bit: texts of 2 GB or more are not
//   supported (positions beyond that are never produced; the search stops).
//
// Every search of the text is made with `search` (FindBytes when nullptr;
// the benchmarks give each path in turn).
LookupOutcome LookupPage(std::string_view dictionary_text, std::string_view code,
                         std::string_view mode_caption, PageRequest request,
                         std::string_view current_caption, PageState& state,
                         const std::function<int(std::string_view)>& text_width,
                         ByteSearch search = nullptr);

}  // namespace ime
