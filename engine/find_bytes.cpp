// The byte search of the candidate lookups: see find_bytes.h.
//
// Every path shares the outer search (arguments, one-byte keys, memchr jumps
// while the rarest key byte is rare) and differs in the dense scan that takes
// over where that byte is frequent. The vector scans are compiled for their
// instruction set by a function attribute, so the rest of the program runs on
// any processor of its architecture; they are entered only through
// ChosenSearchPath or an explicit SearchOf.
//
// 32-bit Windows may call the program (a window procedure, a hotkey) on a
// stack aligned to 4 bytes only; the vector scans realign their own stack
// (force_align_arg_pointer, to 16 or 32 bytes) before a vector register may
// be spilled onto it, so they never rely on the caller's alignment;
// tests/win32/check-vector-stack checks the product for it.
#include "engine/find_bytes.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if (defined(__i386__) || defined(__x86_64__)) && defined(__GNUC__)
#define IME_FIND_SSE2 1
#include <immintrin.h>
// AVX2 on 32-bit x86 (the product: its function realigns the stack to 32
// bytes) and on x86-64 outside Windows; not in the x86-64 Windows build,
// whose functions cannot realign their stack (GCC bug 54412). The processor
// reports AVX2 only where the system saves the AVX registers too (not on
// Windows XP), so such systems take SSE2.
#if defined(__i386__) || (defined(__x86_64__) && !defined(_WIN32))
#define IME_FIND_AVX2 1
#endif
#if defined(__i386__)
#define IME_REALIGN_STACK __attribute__((force_align_arg_pointer))
#else
#define IME_REALIGN_STACK
#endif
#endif

namespace ime {

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// How common a byte is in a GBK dictionary text, higher is more common: the
// search anchors its filter on the two rarest bytes of the key. Every line has
// a CR LF and a blank or more (about as many blanks as line feeds; a line
// feed before a code's first letter marks the lines of codes that begin so,
// which a dictionary sorted by code keeps together, while a letter before a
// blank ends codes all over the text: the line feed ranks as the rarer);
// lower-case letters make the codes; one GBK byte value is rarer than one
// letter, since Chinese characters spread over about 190 values each; other
// ASCII is rare.
int Commonness(unsigned char byte) {
  if (byte == '\r' || byte == ' ') return 6;
  if (byte == '\n') return 5;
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

// MatchAt for a candidate of the filters: its first and last bytes are
// compared before the call (a candidate agrees on two bytes of the key only).
inline bool CandidateMatches(const char* at, std::string_view key) {
  return at[0] == key[0] && at[key.size() - 1] == key[key.size() - 1] && MatchAt(at, key);
}

// What a dense scan is given: a key of two bytes or more, its anchors, and
// the starts from `start` to `last` (start <= last <= text size - key size).
struct Scan {
  const char* data;
  std::string_view key;
  Anchors anchors;
  std::size_t last;
};

// The starts from `start` on, one by one.
std::size_t ScanBytes(const Scan& scan, std::size_t start) {
  const char first = scan.key[scan.anchors.first];
  const char second = scan.key[scan.anchors.second];
  for (; start <= scan.last; ++start) {
    if (scan.data[start + scan.anchors.first] == first &&
        scan.data[start + scan.anchors.second] == second && MatchAt(scan.data + start, scan.key)) {
      return start;
    }
  }
  return kNpos;
}

// The first start of `mask`'s set bits (start + bit) where the whole key
// matches, or kNpos. (32-bit masks where they suffice: 64-bit arithmetic
// costs two registers, or vector ones, in 32-bit code.)
template <typename Mask>
inline std::size_t VerifyBits(const Scan& scan, std::size_t start, Mask mask) {
  for (; mask != 0; mask &= mask - 1) {
    const std::size_t candidate = start + static_cast<std::size_t>(std::countr_zero(mask));
    if (CandidateMatches(scan.data + candidate, scan.key)) return candidate;
  }
  return kNpos;
}

// ---- A machine word at a time (any processor) -----------------------------------

using Word = std::uintptr_t;
constexpr std::size_t kWordBytes = sizeof(Word);
constexpr Word kOnes = ~Word{0} / 0xFF;  // 0x01 in every byte
constexpr Word kHighs = kOnes * 0x80;    // 0x80 in every byte

inline Word LoadWord(const char* at) {
  Word word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// 0x80 in every byte i of the word where byte i at `a` equals the byte that
// `first` repeats and byte i at `b` the one that `second` repeats (both
// differences are zero, so is their OR); also, now and then, in a byte above
// such a byte (the borrow of the subtraction), which the whole comparison of
// the key sorts out. A byte without the bit is certainly no candidate.
inline Word BothEqual(const char* a, Word first, const char* b, Word second) {
  const Word x = (LoadWord(a) ^ first) | (LoadWord(b) ^ second);
  return (x - kOnes) & ~x & kHighs;
}

// BothEqual without its last mask: the high bits as BothEqual's, low bits
// besides, so that a round of them is tested together with one mask.
inline Word BothEqualUnmasked(const char* a, Word first, const char* b, Word second) {
  const Word x = (LoadWord(a) ^ first) | (LoadWord(b) ^ second);
  return (x - kOnes) & ~x;
}

// The first start in the word at `start` where the key matches, or kNpos.
inline std::size_t VerifyWord(const Scan& scan, std::size_t start, Word mask) {
  if constexpr (std::endian::native == std::endian::little) {
    for (; mask != 0; mask &= mask - 1) {
      const std::size_t candidate = start + static_cast<std::size_t>(std::countr_zero(mask)) / 8;
      if (CandidateMatches(scan.data + candidate, scan.key)) return candidate;
    }
    return kNpos;
  } else {
    for (std::size_t i = 0; i < kWordBytes; ++i) {
      if (((mask >> (8 * (kWordBytes - 1 - i))) & 0x80) != 0 && CandidateMatches(scan.data + start + i, scan.key)) {
        return start + i;
      }
    }
    return kNpos;
  }
}

// Eight words of starts per round, with one test of the eight. Every load
// stays inside the text: start + word - 1 + anchor <= last + key size - 1.
std::size_t ScanWords(const Scan& scan, std::size_t start) {
  const Word first = kOnes * static_cast<unsigned char>(scan.key[scan.anchors.first]);
  const Word second = kOnes * static_cast<unsigned char>(scan.key[scan.anchors.second]);
  const char* a = scan.data + scan.anchors.first;
  const char* b = scan.data + scan.anchors.second;
  constexpr std::size_t kWords = 8;
  constexpr std::size_t kRound = kWords * kWordBytes;
  for (; start <= scan.last && scan.last - start >= kRound - 1; start += kRound) {
    Word masks[kWords];
    Word any = 0;
    for (std::size_t i = 0; i < kWords; ++i) {
      masks[i] = BothEqualUnmasked(a + start + i * kWordBytes, first, b + start + i * kWordBytes, second);
      any |= masks[i];
    }
    if ((any & kHighs) == 0) continue;
    for (std::size_t i = 0; i < kWords; ++i) {
      masks[i] &= kHighs;
      const std::size_t found = VerifyWord(scan, start + i * kWordBytes, masks[i]);
      if (found != kNpos) return found;
    }
  }
  for (; start <= scan.last && scan.last - start >= kWordBytes - 1; start += kWordBytes) {
    const std::size_t found =
        VerifyWord(scan, start, BothEqual(a + start, first, b + start, second));
    if (found != kNpos) return found;
  }
  return ScanBytes(scan, start);
}

// ---- Vectors ------------------------------------------------------------------------
// 16 (SSE2) or 32 (AVX2) starts per vector, four SSE2 or two AVX2 vectors per
// round with one test of them all: a bit is set where both anchors agree, and
// only there is the key compared. Loads stay inside the text as above.

#if defined(IME_FIND_SSE2)
__attribute__((target("sse2"))) IME_REALIGN_STACK std::size_t ScanSse2(const Scan& scan,
                                                                       std::size_t start) {
  const char* a = scan.data + scan.anchors.first;
  const char* b = scan.data + scan.anchors.second;
  const char* z = scan.data + scan.key.size() - 1;
  const __m128i first = _mm_set1_epi8(scan.key[scan.anchors.first]);
  const __m128i second = _mm_set1_epi8(scan.key[scan.anchors.second]);
  const __m128i last = _mm_set1_epi8(scan.key.back());
#define IME_SSE2_CANDIDATES(offset)                                                            \
  _mm_and_si128(                                                                               \
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + (offset))), first), \
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + (offset))), second))
#define IME_SSE2_CANDIDATES_ALIGNED(offset)                                                    \
  _mm_and_si128(                                                                               \
      _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(a + (offset))), first),  \
      _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + (offset))), second))
  // The first anchor's loads aligned to 16 bytes (each then one instruction
  // with its comparison): the starts before that one by one.
  const std::size_t misaligned = reinterpret_cast<std::uintptr_t>(a + start) % 16;
  if (misaligned != 0 && start <= scan.last && scan.last - start >= 63 + 16) {
    const std::size_t aligned = start + 16 - misaligned;
    const std::size_t found = ScanBytes(Scan{scan.data, scan.key, scan.anchors, aligned - 1}, start);
    if (found != kNpos) return found;
    start = aligned;
  }
  const bool a_aligned = reinterpret_cast<std::uintptr_t>(a + start) % 16 == 0;
  for (; a_aligned && start <= scan.last && scan.last - start >= 63; start += 64) {
    // One register gathers the four (eight vector registers in 32-bit code).
    __m128i any = IME_SSE2_CANDIDATES_ALIGNED(start);
    any = _mm_or_si128(any, IME_SSE2_CANDIDATES_ALIGNED(start + 16));
    any = _mm_or_si128(any, IME_SSE2_CANDIDATES_ALIGNED(start + 32));
    any = _mm_or_si128(any, IME_SSE2_CANDIDATES_ALIGNED(start + 48));
    if (_mm_movemask_epi8(any) == 0) continue;
    // Candidates among the 64 starts: their 16s again, in order, with the
    // key's last byte as a third filter (many candidates in a row, as where
    // the lines of one first letter are, cost less so).
    for (std::size_t at = start; at < start + 64; at += 16) {
      const __m128i ends = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(z + at)), last);
      const unsigned mask =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(IME_SSE2_CANDIDATES_ALIGNED(at), ends)));
      const std::size_t found = VerifyBits(scan, at, mask);
      if (found != kNpos) return found;
    }
  }
  for (; start <= scan.last && scan.last - start >= 15; start += 16) {
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(IME_SSE2_CANDIDATES(start)));
    const std::size_t found = VerifyBits(scan, start, mask);
    if (found != kNpos) return found;
  }
#undef IME_SSE2_CANDIDATES
#undef IME_SSE2_CANDIDATES_ALIGNED
  return ScanBytes(scan, start);
}
#endif  // IME_FIND_SSE2

#if defined(IME_FIND_AVX2)
__attribute__((target("avx2"))) IME_REALIGN_STACK std::size_t ScanAvx2(const Scan& scan,
                                                                       std::size_t start) {
  const char* a = scan.data + scan.anchors.first;
  const char* b = scan.data + scan.anchors.second;
  const char* z = scan.data + scan.key.size() - 1;
  const __m256i first = _mm256_set1_epi8(scan.key[scan.anchors.first]);
  const __m256i second = _mm256_set1_epi8(scan.key[scan.anchors.second]);
  const __m256i last = _mm256_set1_epi8(scan.key.back());
#define IME_AVX2_CANDIDATES(offset)                                                                      \
  _mm256_and_si256(                                                                                      \
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + (offset))), first),    \
      _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + (offset))), second))
  for (; start <= scan.last && scan.last - start >= 63; start += 64) {
    const __m256i c0 = IME_AVX2_CANDIDATES(start);
    const __m256i c1 = IME_AVX2_CANDIDATES(start + 32);
    const __m256i any = _mm256_or_si256(c0, c1);
    if (_mm256_testz_si256(any, any)) continue;
    // The key's last byte as a third filter of the candidates (as in SSE2).
    const __m256i e0 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(z + start)), last);
    const __m256i e1 = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(z + start + 32)), last);
    const std::uint64_t all =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(c0, e0))) |
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(c1, e1))))
            << 32;
    const std::size_t found = VerifyBits(scan, start, all);
    if (found != kNpos) return found;
  }
#undef IME_AVX2_CANDIDATES
  // Fewer than 64 starts left: the SSE2 loops and the byte loop finish.
  return ScanSse2(scan, start);
}
#endif  // IME_FIND_AVX2

// Occurrences of the rarest key byte closer than this hand the search to the
// dense scan, for this many starts.
constexpr std::size_t kDenseGap = 256;
constexpr std::size_t kDenseSpan = 4096;

// The search of every path around its dense scan.
template <std::size_t (*DenseScan)(const Scan&, std::size_t)>
std::size_t Search(std::string_view text, std::string_view key, std::size_t from) {
  if (from > text.size()) return kNpos;
  if (key.empty()) return from;
  if (key.size() > text.size() - from) return kNpos;
  const char* data = text.data();
  if (key.size() == 1) {
    const void* hit = std::memchr(data + from, key[0], text.size() - from);
    return hit == nullptr ? kNpos : static_cast<std::size_t>(static_cast<const char*>(hit) - data);
  }
  // While the rarest key byte is rare in the text, memchr jumps from one of
  // its occurrences to the next (an absent "\r\nzzzz " costs one memchr
  // pass); at an occurrence close behind the one before, the dense scan takes
  // over for a span of starts, and then memchr again.
  const Anchors anchors = ChooseAnchors(key);
  const std::size_t last = text.size() - key.size();
  const char rare = key[anchors.first];
  const char second = key[anchors.second];
  std::size_t start = from;
  while (true) {
    const void* hit = std::memchr(data + start + anchors.first, rare, last - start + 1);
    if (hit == nullptr) return kNpos;
    const std::size_t candidate = static_cast<std::size_t>(static_cast<const char*>(hit) - data) - anchors.first;
    if (data[candidate + anchors.second] == second && MatchAt(data + candidate, key)) return candidate;
    const bool dense = candidate - start < kDenseGap;
    start = candidate + 1;
    if (start > last) return kNpos;
    if (!dense) continue;
    const std::size_t span_last = last - start < kDenseSpan ? last : start + kDenseSpan - 1;
    const std::size_t found = DenseScan(Scan{data, key, anchors, span_last}, start);
    if (found != kNpos || span_last == last) return found;
    start = span_last + 1;
  }
}

}  // namespace

CpuFeatures DetectCpuFeatures() {
  CpuFeatures cpu;
#if defined(IME_FIND_SSE2)
  __builtin_cpu_init();
  cpu.sse2 = __builtin_cpu_supports("sse2") != 0;
  cpu.avx2 = __builtin_cpu_supports("avx2") != 0;
#endif
  return cpu;
}

SearchPath ChooseSearchPath(CpuFeatures cpu) {
#if defined(IME_FIND_AVX2)
  if (cpu.sse2 && cpu.avx2) return SearchPath::Avx2;
#endif
#if defined(IME_FIND_SSE2)
  if (cpu.sse2) return SearchPath::Sse2;
#endif
  (void)cpu;
  return SearchPath::Portable;
}

SearchPath ChosenSearchPath() {
  static const SearchPath chosen = ChooseSearchPath(DetectCpuFeatures());
  return chosen;
}

std::vector<SearchPath> BuiltSearchPaths() {
  std::vector<SearchPath> paths{SearchPath::Portable};
#if defined(IME_FIND_SSE2)
  paths.push_back(SearchPath::Sse2);
#endif
#if defined(IME_FIND_AVX2)
  paths.push_back(SearchPath::Avx2);
#endif
  return paths;
}

std::string_view SearchPathName(SearchPath path) {
  switch (path) {
    case SearchPath::Portable: return "portable";
    case SearchPath::Sse2: return "sse2";
    case SearchPath::Avx2: return "avx2";
  }
  return "portable";
}

ByteSearch SearchOf(SearchPath path) {
  switch (path) {
    case SearchPath::Avx2:
#if defined(IME_FIND_AVX2)
      return &Search<ScanAvx2>;
#endif
      [[fallthrough]];
    case SearchPath::Sse2:
#if defined(IME_FIND_SSE2)
      return &Search<ScanSse2>;
#endif
      [[fallthrough]];
    case SearchPath::Portable:
      break;
  }
  return &Search<ScanWords>;
}

std::size_t FindBytes(std::string_view text, std::string_view key, std::size_t from) {
  static const ByteSearch search = SearchOf(ChosenSearchPath());
  return search(text, key, from);
}

}  // namespace ime
