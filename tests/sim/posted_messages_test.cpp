// The queue of each thread holds at most 10,000 posted messages, as Windows'
// do; other applications run on threads of their own and take what waits for
// them before the programs' next message.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/desktop.h"
#include "tests/conformance/test_windows.h"

namespace ime::sim {
namespace {

constexpr std::size_t kLimit = Desktop::kPostedMessageLimit;

class SimPostedMessages : public ::testing::Test {
 protected:
  std::size_t Waiting(const Application& application) const {
    return desktop_.PostedMessagesWaiting(desktop_.ThreadOf(application.window()));
  }

  Desktop desktop_;
  SimPlatform& process_ = desktop_.NewProcess();
  Application& busy_ = desktop_.CreateApplication("记事本");
  Application& other_ = desktop_.CreateUnicodeApplication("Notepad");
};

// A post beyond the limit fails, whether A or W, and nobody perceives it;
// another thread's queue, and keys the user presses, are not held up; once
// the thread has taken its messages, posts go through again.
TEST_F(SimPostedMessages, AFullQueueRefusesPostsUntilItsThreadTakesThem) {
  for (std::size_t i = 0; i < kLimit; ++i) {
    ASSERT_TRUE(process_.PostMessageA(busy_.window(), kWmChar, 'a', 1)) << i;
  }
  EXPECT_EQ(Waiting(busy_), kLimit);
  desktop_.ClearPerceived();
  EXPECT_FALSE(process_.PostMessageA(busy_.window(), kWmChar, 'z', 1));
  EXPECT_FALSE(process_.PostMessageW(busy_.window(), kWmChar, u'中', 1));
  EXPECT_FALSE(process_.PostMessageA(busy_.window(), kWmKeyDown, kVkReturn, 1));
  EXPECT_TRUE(desktop_.perceived().empty());
  EXPECT_TRUE(process_.PostMessageW(other_.window(), kWmChar, u'中', 1));
  desktop_.SetForeground(busy_.window());
  desktop_.PressKey('B');  // the keyboard's input is no posted message
  desktop_.RunUntilIdle();
  EXPECT_EQ(Waiting(busy_), 0u);
  EXPECT_EQ(busy_.typed(), std::string(kLimit, 'a') + "b");
  EXPECT_EQ(other_.unicode_typed(), u"中");
  EXPECT_TRUE(process_.PostMessageA(busy_.window(), kWmChar, 'z', 1));
  desktop_.RunUntilIdle();
  EXPECT_EQ(busy_.typed().back(), 'z');
}

// A character of PostMessageW is one posted message even where it arrives as
// two bytes.
TEST_F(SimPostedMessages, AWideCharacterToAnAnsiWindowIsOnePostedMessage) {
  for (std::size_t i = 0; i < kLimit; ++i) ASSERT_TRUE(process_.PostMessageW(busy_.window(), kWmChar, u'中', 1)) << i;
  EXPECT_FALSE(process_.PostMessageW(busy_.window(), kWmChar, u'中', 1));
  desktop_.RunUntilIdle();
  EXPECT_EQ(busy_.typed().size(), 2 * kLimit);
}

// Two events of the program, each posting more than half a queue: the
// application has taken the first event's messages before the second runs.
TEST_F(SimPostedMessages, AnApplicationTakesItsMessagesBeforeTheProgramsNextEvent) {
  std::size_t refused = 0;
  const WindowHandle bar = process_.CreateDesignedWindow(conformance::TestBar(conformance::BmpFile(300, 60)),
                                                         [&](const Event& event) {
    if (event.kind != EventKind::LeftDown) return;
    for (std::size_t i = 0; i < kLimit * 3 / 4; ++i) {
      refused += process_.PostMessageA(busy_.window(), kWmChar, 'x', 1) ? 0 : 1;
    }
  });
  desktop_.Click(bar, "标签");
  desktop_.Click(bar, "标签");
  desktop_.RunUntilIdle();
  EXPECT_EQ(refused, 0u);
  EXPECT_EQ(busy_.typed(), std::string(kLimit * 3 / 2, 'x'));
}

}  // namespace
}  // namespace ime::sim
