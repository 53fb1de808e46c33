// Basic types that every part of the platform interface shares.
#pragma once

#include <cstdint>

namespace ime {

// Opaque window handle: an HWND value on Windows, a simulated id otherwise. 0 is none.
using WindowHandle = std::uintptr_t;
// Opaque kernel object handle (named events). 0 is none.
using KernelHandle = std::uintptr_t;

constexpr std::uint32_t kNoColour = 0xFFFFFFFFu;  // control keeps the system colour

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

}  // namespace ime
