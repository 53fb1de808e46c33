// The feedback window's text shows whole in its label: a left-aligned STATIC
// control draws its caption as DrawText does with DT_WORDBREAK, in the label's
// font and width, and cuts off the lines below its height.
#include "platform/win32/win32_api.h"

#include <gtest/gtest.h>

#include <string>

#include "accessories/accessory_designs.h"
#include "platform/win32/designed_window.h"
#include "platform/win32/owned.h"

namespace ime::win32 {
namespace {

// The height the text takes, drawn in the font over the width; -1 when it
// cannot be measured.
int TextHeight(const std::string& text, const Font& font, int width) {
  const OwnedDc dc(::CreateCompatibleDC(nullptr));
  const OwnedFont made = MakeFont(font, "TextHeight");
  if (!dc || !made) return -1;
  const HGDIOBJ old = ::SelectObject(dc.get(), made.get());
  RECT rect{0, 0, width, 0};
  const int height = ::DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &rect,
                                 DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_LEFT);
  ::SelectObject(dc.get(), old);
  return height;
}

TEST(FeedbackText, EveryLineOfTheTextFitsTheLabelInItsFont) {
  const WindowDesign& design = FeedbackDesign();
  const ControlDesign* label = nullptr;
  for (const ControlDesign& control : design.controls) {
    if (control.kind == ControlKind::Label) label = &control;
  }
  ASSERT_NE(label, nullptr);
  const int height = TextHeight(label->caption, label->font, label->place.width);
  const int one_line = TextHeight("    ", label->font, label->place.width);
  ASSERT_GT(one_line, 0);
  EXPECT_LE(height, label->place.height) << "the text takes " << height / one_line << " lines of " << one_line
                                         << " pixels";
  EXPECT_GE(height, 3 * one_line);  // its three lines, and no fewer
}

}  // namespace
}  // namespace ime::win32
