// Handles and COM objects of the Windows backend that release themselves.
//
//   Owned<HFONT, DeleteGdiObject> font(::CreateFontA(...));
//   ComPtr<ISpVoice> voice;  ::CoCreateInstance(..., voice.Out());
#pragma once

#include "platform/win32/win32_api.h"

#include <oleauto.h>

#include <string_view>
#include <utility>

namespace ime::win32 {

// Owns one handle of type T; `Deleter{}(handle)` releases it. A null handle owns nothing.
template <typename T, typename Deleter>
class Owned {
 public:
  Owned() = default;
  explicit Owned(T handle) : handle_(handle) {}
  ~Owned() { reset(); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(other.release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  T get() const { return handle_; }
  explicit operator bool() const { return handle_ != T{}; }
  // Gives the handle up without releasing it.
  T release() { return std::exchange(handle_, T{}); }
  void reset(T handle = T{}) {
    T old = std::exchange(handle_, handle);
    if (old != T{}) Deleter{}(old);
  }

 private:
  T handle_{};
};

struct DeleteGdiObject {
  void operator()(HGDIOBJ object) const { ::DeleteObject(object); }
};
struct DeleteMemoryDc {
  void operator()(HDC dc) const { ::DeleteDC(dc); }
};
struct DestroyIconHandle {
  void operator()(HICON icon) const { ::DestroyIcon(icon); }
};
struct DestroyMenuHandle {
  void operator()(HMENU menu) const { ::DestroyMenu(menu); }
};
struct CloseKernelHandle {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
struct ReleaseScreenDc {
  void operator()(HDC dc) const { ::ReleaseDC(nullptr, dc); }
};
struct FreeCoTaskMemory {
  void operator()(void* memory) const { ::CoTaskMemFree(memory); }
};

using OwnedFont = Owned<HFONT, DeleteGdiObject>;
using OwnedBrush = Owned<HBRUSH, DeleteGdiObject>;
using OwnedBitmap = Owned<HBITMAP, DeleteGdiObject>;
using OwnedDc = Owned<HDC, DeleteMemoryDc>;
using OwnedScreenDc = Owned<HDC, ReleaseScreenDc>;
using OwnedIcon = Owned<HICON, DestroyIconHandle>;
using OwnedMenu = Owned<HMENU, DestroyMenuHandle>;
// A file or other kernel object; INVALID_HANDLE_VALUE must be turned into null first.
using OwnedKernelHandle = Owned<HANDLE, CloseKernelHandle>;

// Holds one reference to a COM object.
template <typename T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ComPtr(ComPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  void reset() {
    if (T* old = std::exchange(object_, nullptr)) old->Release();
  }
  // For a call that hands out a new reference: releases the one held, then
  // receives the new one.
  T** Out() {
    reset();
    return &object_;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

 private:
  T* object_ = nullptr;
};

// A BSTR that frees itself.
class OwnedBstr {
 public:
  explicit OwnedBstr(std::wstring_view text)
      : text_(::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
  ~OwnedBstr() { ::SysFreeString(text_); }
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  BSTR get() const { return text_; }

 private:
  BSTR text_;
};

// A VARIANT that clears itself: empty, a text or a number.
struct OwnedVariant {
  OwnedVariant() { ::VariantInit(&value); }
  explicit OwnedVariant(std::wstring_view text) : OwnedVariant() {
    value.vt = VT_BSTR;
    value.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
  explicit OwnedVariant(LONG number) : OwnedVariant() {
    value.vt = VT_I4;
    value.lVal = number;
  }
  ~OwnedVariant() { ::VariantClear(&value); }
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  VARIANT value;
};

}  // namespace ime::win32
