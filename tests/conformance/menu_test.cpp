// Menus of a designed window: their items and ticks, and the pop-up with the
// user's choice, the same on every backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/conformance/test_windows.h"

namespace ime::conformance {
namespace {

using Captions = std::vector<std::string>;

TEST_F(WindowContract, AMenuHoldsItsItemsInOrderWithSubmenusAndSeparators) {
  const WindowHandle bar = Create(TestBar(picture_));
  struct Case {
    const char* item;
    Captions captions;
  };
  for (const Case& c : {Case{"", {"输出(&O)", "输入法", "随系统启动", "退出(&X)"}},
                        Case{"输出(&O)", {"标准(&1)", "-", "繁体(&2)"}}, Case{"输入法", {"拼音", "五笔"}},
                        Case{"退出(&X)", {}}}) {
    EXPECT_EQ(host_->MenuCaptions(bar, "菜单", c.item), c.captions) << c.item;
  }
}

TEST_F(WindowContract, MenuItemsKeepTheirDesignedTicksUntilTheProgramSetsThem) {
  const WindowHandle bar = Create(TestBar(picture_));
  struct Case {
    const char* item;
    bool designed;
  };
  for (const Case& c : {Case{"标准(&1)", true}, Case{"繁体(&2)", false}, Case{"五笔", true},
                        Case{"随系统启动", true}, Case{"退出(&X)", false}}) {
    EXPECT_EQ(platform().IsMenuChecked(bar, c.item), c.designed) << c.item;
    platform().SetMenuChecked(bar, c.item, !c.designed);
    EXPECT_EQ(platform().IsMenuChecked(bar, c.item), !c.designed) << c.item;
  }
}

TEST_F(WindowContract, TheChosenItemReachesTheHandlerBeforeThePopUpReturns) {
  const WindowHandle bar = Create(TestBar(picture_));
  struct Case {
    const char* item;  // "" closes the menu without a choice
    int x, y;
  };
  for (const Case& c : {Case{"五笔", 150, 200}, Case{"退出(&X)", 300, 120}, Case{"", 150, 200}}) {
    events_.clear();
    host_->ScriptMenuChoice(bar, c.item);
    platform().PopupMenuAt(bar, "菜单", c.x, c.y);
    const Seen expected = *c.item ? Seen{{EventKind::MenuChosen, c.item}} : Seen{};
    EXPECT_EQ(Events(), expected) << c.item;
    ASSERT_FALSE(host_->MenusSeen().empty());
    EXPECT_EQ(host_->MenusSeen().back().x, c.x);
    EXPECT_EQ(host_->MenusSeen().back().y, c.y);
  }
}

TEST_F(WindowContract, AMenuAtTheMouseOpensWhereTheUserPressed) {
  const WindowHandle bar = platform().CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    events_.push_back(event);
    if (event.kind == EventKind::RightDown) platform().PopupMenuAtMouse(event.window, "菜单");
  });
  host_->ScriptMenuChoice(bar, "繁体(&2)");
  host_->RightClick(bar, "标签");
  const Rect window = platform().GetWindowRect(bar);
  const Rect label = platform().GetControlRect(bar, "标签");
  ASSERT_EQ(host_->MenusSeen().size(), 1u);
  EXPECT_NEAR(host_->MenusSeen()[0].x, window.left + label.left + label.width / 2, 1);
  EXPECT_NEAR(host_->MenusSeen()[0].y, window.top + label.top + label.height / 2, 1);
  // The menu opened on the press and held the mouse: the release went to it.
  EXPECT_EQ(Events(), (Seen{{EventKind::RightDown, "标签"}, {EventKind::MenuChosen, "繁体(&2)"}}));
}

// The bar opens its menu on a left press, as its product label does: once the
// menu has closed, the next click belongs to whatever it lands on.
TEST_F(WindowContract, AfterAMenuOpenedByAPressTheNextClickGoesWhereItLands) {
  const WindowHandle bar = platform().CreateDesignedWindow(TestBar(picture_), [&](const Event& event) {
    events_.push_back(event);
    if (event.kind == EventKind::LeftDown && event.control == "标签") platform().PopupMenuAtMouse(event.window, "菜单");
  });
  host_->ScriptMenuChoice(bar, "");
  host_->Click(bar, "标签");
  events_.clear();
  host_->Click(bar, "图片框");
  EXPECT_EQ(Events(), (Seen{{EventKind::LeftDown, "图片框"}, {EventKind::LeftUp, "图片框"}}));
  EXPECT_EQ(host_->MenusSeen().size(), 1u);
}

}  // namespace
}  // namespace ime::conformance
