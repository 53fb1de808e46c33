// The candidate search of the input engine: see candidate_search.h.
#include "engine/candidate_search.h"

#include <algorithm>
#include <climits>

namespace ime {

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// The mode caption that selects the Wubi lookup: "五笔" in GBK.
constexpr std::string_view kWubiMode = "\xCE\xE5\xB1\xCA";
constexpr std::size_t kWindow = 200;     // bytes of a line window
constexpr int kMaxWubiLines = 300;       // lines one Wubi lookup takes at most
constexpr int kPageWidth = 250;          // pixels of a prefix page

// The system's find on 1-based positions: the first position at or after
// `start` (any start below 1 searches from the start), -1 when absent.
int Find1(ByteSearch search, std::string_view text, std::string_view key, long long start) {
  const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  if (from > text.size()) return -1;
  const std::size_t found = search(text, key, from);
  if (found == kNpos || found >= static_cast<std::size_t>(INT_MAX)) return -1;
  return static_cast<int>(found) + 1;
}

// The end (0-based, exclusive) of a line whose window begins at `window_start`:
// the first CR LF within the 200 bytes from there, or the end of the text when
// the window reaches it; kNpos when the line cannot be delimited.
std::size_t LineEnd(ByteSearch search, std::string_view text, std::size_t window_start) {
  const std::size_t window_end = std::min(text.size(), window_start + kWindow);
  const std::size_t crlf = search(text.substr(0, window_end), "\r\n", window_start);
  if (crlf != kNpos) return crlf;
  return window_end == text.size() ? text.size() : kNpos;
}

class Lookup {
 public:
  Lookup(std::string_view text, std::string_view code, std::string_view mode,
         std::string_view current_caption, PageState& state,
         const std::function<int(std::string_view)>& text_width, ByteSearch search)
      : text_(text),
        code_(code),
        wubi_(mode == kWubiMode),
        caption_(current_caption),
        state_(state),
        text_width_(text_width),
        prefix_key_("\r\n" + std::string(code)),
        search_(search) {}

  LookupOutcome Run(PageRequest request) {
    // Step 1.
    if (code_.empty()) {
      SetCaption("");
      return Done();
    }
    // Step 2.
    switch (request) {
      case PageRequest::New:
        NewLookup();
        break;
      case PageRequest::Next:
        Add(LookupEffect::Kind::ShowPageUp);
        if (state_.page_number >= 0 &&
            static_cast<std::size_t>(state_.page_number) < state_.stored_pages.size()) {
          ++state_.page_number;
          SetCaption(state_.stored_pages[state_.page_number - 1]);
          break;
        }
        item_number_ = 1;
        if (!wubi_) {  // the Wubi lookup sets the position and empties the caption itself
          state_.search_position = Find1(search_, text_, prefix_key_, state_.search_position);
          if (state_.search_position != -1) SetCaption("");
        }
        ComputePage();
        Finish();
        state_.stored_pages.push_back(caption_);
        state_.page_number = static_cast<int>(state_.stored_pages.size());
        break;
      case PageRequest::Previous:
        if (state_.page_number > 1 &&
            static_cast<std::size_t>(state_.page_number - 1) <= state_.stored_pages.size()) {
          --state_.page_number;
          SetCaption(state_.stored_pages[state_.page_number - 1]);
        } else if (state_.page_number >= 1) {
          Add(LookupEffect::Kind::HidePageUp);
          NewLookup();
        }
        break;
    }
    return Done();
  }

 private:
  void NewLookup() {
    item_number_ = 1;
    state_.page_number = 0;
    SetCaption("");
    if (!wubi_) state_.search_position = Find1(search_, text_, prefix_key_, 1);  // Wubi: see Next
    ComputePage();
    Finish();
    state_.stored_pages.clear();
    state_.page_number = 0;
  }

  // Step 3.
  void ComputePage() {
    if (wubi_) {
      WubiLookup();
    } else {
      PrefixLookup();
    }
  }

  // Step 4.
  void WubiLookup() {
    SetCaption("");
    state_.search_position = 0;
    const std::string key = prefix_key_ + " ";
    const std::size_t n = code_.size();
    int number = 1;
    for (int taken = 0; taken < kMaxWubiLines; ++taken) {
      const int p = Find1(search_, text_, key, static_cast<long long>(state_.search_position) + 1);
      if (p == -1) break;
      state_.search_position = p;
      const std::size_t cr = static_cast<std::size_t>(p) - 1;  // 0-based
      const std::size_t end = LineEnd(search_, text_, cr + n + 1);      // from the code's last letter
      if (end == kNpos) continue;                               // words above 196 bytes
      // The words of the line, split at blanks; empty pieces give no item.
      std::string_view words = text_.substr(cr + n + 3, end - (cr + n + 3));
      while (!words.empty()) {
        const std::size_t blank = words.find(' ');
        const std::string_view word = words.substr(0, blank);
        if (!word.empty()) {
          if (!caption_.empty()) caption_ += ' ';
          caption_ += std::to_string(number++) + "." + std::string(word);
        }
        words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
      }
    }
    // The caption grew item by item; its last state is written by Finish.
  }

  // Step 5.
  void PrefixLookup() {
    const std::size_t n = code_.size();
    while (state_.search_position != -1) {
      const int p = state_.search_position;
      const std::size_t first_letter = static_cast<std::size_t>(p) + 1;  // 0-based p + 2
      const std::size_t end = LineEnd(search_, text_, first_letter);
      if (end != kNpos) {
        const std::string_view line = text_.substr(first_letter, end - first_letter);
        const std::size_t blank = line.find(' ');
        if (blank != std::string_view::npos) {
          const std::string_view line_code = line.substr(0, blank);
          std::string_view word = line.substr(blank + 1);
          word = word.substr(0, word.find(' '));
          if (!word.empty()) {
            const std::string_view rest =
                line_code.size() > n ? line_code.substr(n) : std::string_view();
            const std::string duplicate = std::string(word) + std::string(rest);
            if (search_(caption_, duplicate, 0) == kNpos) {
              const std::string item = std::to_string(item_number_) + "." + std::string(word);
              if (text_width_(caption_ + " " + item) > kPageWidth) {
                Add(LookupEffect::Kind::ShowPageDown);
                return;  // search_position stays at this line
              }
              caption_ += " " + item;
              ++item_number_;
            }
          }
        }
      }
      state_.search_position = Find1(search_, text_, prefix_key_, static_cast<long long>(p) + 1);
    }
  }

  // Step 6.
  void Finish() {
    if (!caption_.empty()) caption_ += ' ';
    SetCaption(caption_);
  }

  void SetCaption(std::string text) {
    caption_ = std::move(text);
    outcome_.caption_changed = true;
    outcome_.effects.push_back({LookupEffect::Kind::SetCaption, caption_});
  }

  void Add(LookupEffect::Kind kind) {
    outcome_.effects.push_back({kind, {}});
    switch (kind) {
      case LookupEffect::Kind::ShowPageUp:
        outcome_.show_page_up = true;
        outcome_.hide_page_up = false;
        break;
      case LookupEffect::Kind::HidePageUp:
        outcome_.hide_page_up = true;
        outcome_.show_page_up = false;
        break;
      case LookupEffect::Kind::ShowPageDown:
        outcome_.show_page_down = true;
        break;
      case LookupEffect::Kind::SetCaption:
        break;
    }
  }

  LookupOutcome Done() {
    outcome_.caption = caption_;
    return std::move(outcome_);
  }

  std::string_view text_;
  std::string_view code_;
  bool wubi_;
  std::string caption_;
  PageState& state_;
  const std::function<int(std::string_view)>& text_width_;
  std::string prefix_key_;
  ByteSearch search_;
  int item_number_ = 1;
  LookupOutcome outcome_;
};

}  // namespace

LookupOutcome LookupPage(std::string_view dictionary_text, std::string_view code,
                         std::string_view mode_caption, PageRequest request,
                         std::string_view current_caption, PageState& state,
                         const std::function<int(std::string_view)>& text_width,
                         ByteSearch search) {
  return Lookup(dictionary_text, code, mode_caption, current_caption, state, text_width,
                search == nullptr ? &FindBytes : search)
      .Run(request);
}

}  // namespace ime
