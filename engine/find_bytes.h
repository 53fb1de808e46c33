// The byte search of the candidate lookups: a plain, exact substring search
// over a dictionary text, with one path per instruction set. The processor's
// best path is chosen once, at the first search, by what the processor
// reports (cpuid): the product is a 32-bit program that must also run on a
// processor without SSE2.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace ime {

// The 0-based position of the first occurrence of `key` in `text` at or after
// `from`, or std::string_view::npos. A plain, exact byte search of the text as
// it stands (no index, no table built from the text). The empty key is found
// at `from` when from <= text.size(), else npos. A `from` beyond the text
// finds nothing. Technique: memchr jumps between occurrences of the key's
// rarest byte while they are far apart; then many starts at a time are
// filtered on two rare key bytes at fixed offsets (a word of the machine at a
// time, or 16 / 32 bytes with SSE2 / AVX2) and only candidates are compared
// whole. Takes the path that ChosenSearchPath names.
std::size_t FindBytes(std::string_view text, std::string_view key, std::size_t from = 0);

// A search with FindBytes's arguments and results (FindBytes or one path).
using ByteSearch = std::size_t (*)(std::string_view text, std::string_view key, std::size_t from);

enum class SearchPath {
  Portable,  // plain C++, a machine word at a time: any processor
  Sse2,      // x86 with SSE2
  Avx2,      // x86 with AVX2 where the system saves its registers (not in
             // the x86-64 Windows build)
};

// What the processor has, as far as the search is concerned.
struct CpuFeatures {
  bool sse2 = false;
  bool avx2 = false;
};

// The processor's features as it reports them; none on other architectures.
CpuFeatures DetectCpuFeatures();
// The best path that this build holds and `cpu` can run: AVX2, else SSE2,
// else the portable one.
SearchPath ChooseSearchPath(CpuFeatures cpu);
// The path FindBytes takes: ChooseSearchPath(DetectCpuFeatures()), decided
// at the first call and kept.
SearchPath ChosenSearchPath();
// The paths this build holds, the portable one first.
std::vector<SearchPath> BuiltSearchPaths();
// "portable", "sse2", "avx2".
std::string_view SearchPathName(SearchPath path);
// The search of one path; for a path the build does not hold, the best one
// below it that the build holds. The caller makes sure the processor can run it.
ByteSearch SearchOf(SearchPath path);

}  // namespace ime
