// The off-screen canvas of a designed window and its text measure.
#include "platform/win32/win32_api.h"

#include "platform/win32/designed_window.h"
#include "platform/win32/problem_report.h"

#include <algorithm>

namespace ime::win32 {

// Builds an off-screen memory device context for a designed control, with a bitmap of the
// control's size and its font selected, and measures text in that context. CreateCanvas always
// returns a canvas, even when a GDI call fails, but then without a dc or bitmap. The destructor
// selects back the font and bitmap that were displaced before the members are destroyed.
Canvas::~Canvas() {
  if (!dc) return;
  if (old_font != nullptr) ::SelectObject(dc.get(), old_font);
  if (old_bitmap != nullptr) ::SelectObject(dc.get(), old_bitmap);
}

// Any face or pixel height that is set keeps the designed font whole; only a font with neither
// falls back to the fixed 12-pixel face.
Font CanvasFont(const Font& designed) {
  if (!designed.face.empty() || designed.pixel_height != 0) return designed;
  // 6 pixels a single-byte character, 12 a double-byte one.
  return Font{"宋体", 12, false};
}

std::unique_ptr<Canvas> CreateCanvas(const ControlState& control) {
  auto canvas = std::make_unique<Canvas>();
  const std::string where = "CreateDesignedWindow: canvas '" + control.name + "'";
  OwnedScreenDc screen(::GetDC(nullptr));
  if (!screen) {
    ReportFailedCall(where, "GetDC");
    return canvas;
  }
  canvas->dc.reset(::CreateCompatibleDC(screen.get()));
  if (!canvas->dc) {
    ReportFailedCall(where, "CreateCompatibleDC");
    return canvas;
  }
  // Each side is at least 1, so a 0×20 control gets a 1×20 bitmap.
  canvas->bitmap.reset(::CreateCompatibleBitmap(screen.get(), std::max(control.place.width, 1),
                                                std::max(control.place.height, 1)));
  if (!canvas->bitmap) ReportFailedCall(where, "CreateCompatibleBitmap");
  if (canvas->bitmap) canvas->old_bitmap = ::SelectObject(canvas->dc.get(), canvas->bitmap.get());
  // A control without its own font uses the stock GUI font; old_font keeps whatever was displaced,
  // for the destructor to restore.
  const HGDIOBJ font = control.font ? static_cast<HGDIOBJ>(control.font.get()) : ::GetStockObject(DEFAULT_GUI_FONT);
  canvas->old_font = ::SelectObject(canvas->dc.get(), font);
  return canvas;
}

// Gives the pixel width of the text in the font the canvas has selected, or -1 when there is no dc
// or the measure fails.
int MeasureText(const Canvas& canvas, std::string_view text) {
  SIZE size{};
  if (!canvas.dc ||
      !::GetTextExtentPoint32A(canvas.dc.get(), text.data(), static_cast<int>(text.size()), &size)) {
    ReportFailedCall("TextWidth", "GetTextExtentPoint32A");
    return -1;
  }
  return static_cast<int>(size.cx);
}

}  // namespace ime::win32
