// The candidate search of the input engine: see candidate_search.h.
#include "engine/candidate_search.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace ime {

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// How common a byte is in a GBK dictionary text, higher is more common: the
// search anchors its filter on the two rarest bytes of the key. Every line has
// a CR LF and a blank or more; lower-case letters make the codes; one GBK
// byte value is rarer than one letter, since Chinese characters spread over
// about 190 values each; other ASCII is rare.
int Commonness(unsigned char byte) {
  if (byte == '\r' || byte == '\n') return 6;
  if (byte == ' ') return 5;
  if (byte >= 'a' && byte <= 'z') return 3;
  if (byte >= 0x80) return 2;
  return 1;
}

// Offsets of the two rarest bytes of a key of two bytes or more, first at
// the smaller offset or the rarer one; the two offsets differ.
struct Anchors {
  std::size_t first;
  std::size_t second;
};

Anchors ChooseAnchors(std::string_view key) {
  // The rarest byte, the later one among equals (the last letter of a code
  // tells more than the first).
  std::size_t best = 0;
  for (std::size_t i = 1; i < key.size(); ++i) {
    if (Commonness(static_cast<unsigned char>(key[i])) <=
        Commonness(static_cast<unsigned char>(key[best]))) {
      best = i;
    }
  }
  // The rarest byte at another offset, preferring another value, then the
  // earliest one (far from the first anchor).
  std::size_t other = best == 0 ? 1 : 0;
  auto score = [&](std::size_t i) {
    return Commonness(static_cast<unsigned char>(key[i])) * 2 + (key[i] == key[best] ? 1 : 0);
  };
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i != best && score(i) < score(other)) other = i;
  }
  return {best, other};
}

bool MatchAt(const char* at, std::string_view key) {
  return std::memcmp(at, key.data(), key.size()) == 0;
}

}  // namespace

namespace detail {

std::size_t FindBytesPortable(std::string_view text, std::string_view key, std::size_t from) {
  if (from > text.size()) return kNpos;
  if (key.empty()) return from;
  if (key.size() > text.size() - from) return kNpos;
  const std::size_t last = text.size() - key.size();  // last possible start
  const char* data = text.data();
  if (key.size() == 1) {
    const void* hit = std::memchr(data + from, key[0], text.size() - from);
    return hit == nullptr ? kNpos : static_cast<const char*>(hit) - data;
  }
  // memchr on the rarest byte, then the second anchor, then the whole key.
  const Anchors anchors = ChooseAnchors(key);
  const char rare = key[anchors.first];
  const char second = key[anchors.second];
  std::size_t start = from;
  while (start <= last) {
    const void* hit = std::memchr(data + start + anchors.first, rare, last - start + 1);
    if (hit == nullptr) return kNpos;
    const std::size_t candidate = static_cast<const char*>(hit) - data - anchors.first;
    if (data[candidate + anchors.second] == second && MatchAt(data + candidate, key)) {
      return candidate;
    }
    start = candidate + 1;
  }
  return kNpos;
}

}  // namespace detail

namespace {

#if defined(__SSE2__) && defined(__GNUC__)
#define IME_FIND_SIMD 1
// AVX2 only on x86-64 outside Windows: GCC for Windows x64 does not align the
// stack to 32 bytes for AVX spills (GCC bug 54412), and the Windows program
// is the i686 build anyway.
#if defined(__x86_64__) && !defined(_WIN32)
#define IME_FIND_AVX2 1
#endif

// The first start of `mask`'s set bits (start + bit) where the whole key
// matches, or kNpos.
inline std::size_t Verify(const char* data, std::string_view key, std::size_t start,
                          std::uint64_t mask) {
  for (; mask != 0; mask &= mask - 1) {
    const std::size_t candidate = start + static_cast<std::size_t>(__builtin_ctzll(mask));
    if (MatchAt(data + candidate, key)) return candidate;
  }
  return kNpos;
}

// The starts after the vector loops, one by one.
inline std::size_t FindTail(const char* data, std::string_view key, Anchors anchors,
                            std::size_t start, std::size_t last) {
  for (; start <= last; ++start) {
    if (data[start + anchors.first] == key[anchors.first] &&
        data[start + anchors.second] == key[anchors.second] && MatchAt(data + start, key)) {
      return start;
    }
  }
  return kNpos;
}

// The vector searches test 16 (SSE2) or 32 (AVX2) starts at once, four
// vectors per round with one test of the four: a bit is set where both anchors
// agree, and only there is the key compared. The two are the same loop in two
// instruction sets. Every load stays inside the text:
// start + width - 1 + anchor offset <= last + key.size() - 1.
std::size_t FindSse2(std::string_view text, std::string_view key, std::size_t from) {
  const std::size_t last = text.size() - key.size();  // last possible start
  const char* data = text.data();
  const Anchors anchors = ChooseAnchors(key);
  const __m128i first_byte = _mm_set1_epi8(key[anchors.first]);
  const __m128i second_byte = _mm_set1_epi8(key[anchors.second]);
  auto candidates = [&](std::size_t start) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + anchors.first));
    const __m128i b =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + start + anchors.second));
    return _mm_and_si128(_mm_cmpeq_epi8(a, first_byte), _mm_cmpeq_epi8(b, second_byte));
  };
  auto mask = [](__m128i v) { return static_cast<std::uint64_t>(_mm_movemask_epi8(v)); };
  std::size_t start = from;
  for (; start <= last && last - start >= 63; start += 64) {
    const __m128i c0 = candidates(start), c1 = candidates(start + 16),
                  c2 = candidates(start + 32), c3 = candidates(start + 48);
    if (mask(_mm_or_si128(_mm_or_si128(c0, c1), _mm_or_si128(c2, c3))) == 0) continue;
    const std::uint64_t all = mask(c0) | mask(c1) << 16 | mask(c2) << 32 | mask(c3) << 48;
    const std::size_t found = Verify(data, key, start, all);
    if (found != kNpos) return found;
  }
  for (; start <= last && last - start >= 15; start += 16) {
    const std::size_t found = Verify(data, key, start, mask(candidates(start)));
    if (found != kNpos) return found;
  }
  return FindTail(data, key, anchors, start, last);
}

#if defined(IME_FIND_AVX2)
#pragma GCC push_options
#pragma GCC target("avx2")
std::size_t FindAvx2(std::string_view text, std::string_view key, std::size_t from) {
  const std::size_t last = text.size() - key.size();  // last possible start
  const char* data = text.data();
  const Anchors anchors = ChooseAnchors(key);
  const __m256i first_byte = _mm256_set1_epi8(key[anchors.first]);
  const __m256i second_byte = _mm256_set1_epi8(key[anchors.second]);
  std::size_t start = from;
  for (; start <= last && last - start >= 63; start += 64) {
    const char* at = data + start;
    const __m256i c0 = _mm256_and_si256(
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + anchors.first)),
                          first_byte),
        _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + anchors.second)),
                          second_byte));
    const __m256i c1 = _mm256_and_si256(
        _mm256_cmpeq_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 + anchors.first)),
            first_byte),
        _mm256_cmpeq_epi8(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 + anchors.second)),
            second_byte));
    const __m256i any = _mm256_or_si256(c0, c1);
    if (_mm256_testz_si256(any, any)) continue;
    const std::uint64_t all =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(c0)) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(c1))) << 32;
    const std::size_t found = Verify(data, key, start, all);
    if (found != kNpos) return found;
  }
  // Fewer than 64 starts left: the SSE2 loops and the tail finish.
  return FindSse2(text, key, start);
}
#pragma GCC pop_options
#endif  // IME_FIND_AVX2
#endif  // IME_FIND_SIMD

}  // namespace

namespace detail {

std::size_t FindBytesSse2(std::string_view text, std::string_view key, std::size_t from) {
#if defined(IME_FIND_SIMD)
  if (from <= text.size() && key.size() >= 2 && key.size() <= text.size() - from) {
    return FindSse2(text, key, from);
  }
#endif
  return FindBytesPortable(text, key, from);
}

}  // namespace detail

std::size_t FindBytes(std::string_view text, std::string_view key, std::size_t from) {
#if defined(IME_FIND_SIMD)
  if (from > text.size() || key.size() < 2 || key.size() > text.size() - from) {
    return detail::FindBytesPortable(text, key, from);
  }
  // While the rarest key byte is rare in the text, memchr jumps from one of
  // its occurrences to the next (an absent "\r\nzzzz " costs one memchr
  // pass); at the first occurrence close behind the last, the vector loop
  // takes over.
  const char* data = text.data();
  const std::size_t last = text.size() - key.size();
  const Anchors anchors = ChooseAnchors(key);
  std::size_t start = from;
  while (true) {
    const void* hit =
        std::memchr(data + start + anchors.first, key[anchors.first], last - start + 1);
    if (hit == nullptr) return kNpos;
    const std::size_t candidate = static_cast<const char*>(hit) - data - anchors.first;
    if (data[candidate + anchors.second] == key[anchors.second] && MatchAt(data + candidate, key)) {
      return candidate;
    }
    const bool dense = candidate - start < 256;
    start = candidate + 1;
    if (start > last) return kNpos;
    if (dense) break;
  }
#if defined(IME_FIND_AVX2)
  if (__builtin_cpu_supports("avx2")) return FindAvx2(text, key, start);
#endif
  return FindSse2(text, key, start);
#else
  return detail::FindBytesPortable(text, key, from);
#endif
}

namespace {

// The mode caption that selects the Wubi lookup: "五笔" in GBK.
constexpr std::string_view kWubiMode = "\xCE\xE5\xB1\xCA";
constexpr std::size_t kWindow = 200;     // bytes of a line window
constexpr int kMaxWubiLines = 300;       // lines one Wubi lookup takes at most
constexpr int kPageWidth = 250;          // pixels of a prefix page

// The system's find on 1-based positions: the first position at or after
// `start` (any start below 1 searches from the start), -1 when absent.
int Find1(std::string_view text, std::string_view key, long long start) {
  const std::size_t from = start <= 1 ? 0 : static_cast<std::size_t>(start - 1);
  if (from > text.size()) return -1;
  const std::size_t found = FindBytes(text, key, from);
  if (found == kNpos || found >= static_cast<std::size_t>(INT_MAX)) return -1;
  return static_cast<int>(found) + 1;
}

// The end (0-based, exclusive) of a line whose window begins at `window_start`:
// the first CR LF within the 200 bytes from there, or the end of the text when
// the window reaches it; kNpos when the line cannot be delimited.
std::size_t LineEnd(std::string_view text, std::size_t window_start) {
  const std::size_t window_end = std::min(text.size(), window_start + kWindow);
  const std::size_t crlf = FindBytes(text.substr(0, window_end), "\r\n", window_start);
  if (crlf != kNpos) return crlf;
  return window_end == text.size() ? text.size() : kNpos;
}

class Lookup {
 public:
  Lookup(std::string_view text, std::string_view code, std::string_view mode,
         std::string_view current_caption, PageState& state,
         const std::function<int(std::string_view)>& text_width)
      : text_(text),
        code_(code),
        wubi_(mode == kWubiMode),
        caption_(current_caption),
        state_(state),
        text_width_(text_width),
        prefix_key_("\r\n" + std::string(code)) {}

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
          state_.search_position = Find1(text_, prefix_key_, state_.search_position);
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
    if (!wubi_) state_.search_position = Find1(text_, prefix_key_, 1);  // Wubi: see Next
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
      const int p = Find1(text_, key, static_cast<long long>(state_.search_position) + 1);
      if (p == -1) break;
      state_.search_position = p;
      const std::size_t cr = static_cast<std::size_t>(p) - 1;  // 0-based
      const std::size_t end = LineEnd(text_, cr + n + 1);      // from the code's last letter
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
      const std::size_t end = LineEnd(text_, first_letter);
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
            if (FindBytes(caption_, duplicate) == kNpos) {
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
      state_.search_position = Find1(text_, prefix_key_, static_cast<long long>(p) + 1);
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
  int item_number_ = 1;
  LookupOutcome outcome_;
};

}  // namespace

LookupOutcome LookupPage(std::string_view dictionary_text, std::string_view code,
                         std::string_view mode_caption, PageRequest request,
                         std::string_view current_caption, PageState& state,
                         const std::function<int(std::string_view)>& text_width) {
  return Lookup(dictionary_text, code, mode_caption, current_caption, state, text_width)
      .Run(request);
}

}  // namespace ime
