// The seventeen key sound clips and the command clip: exact WAVE layouts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string_view>

#include "data/assets.h"
#include "bytes.h"

namespace {

using ime::data::testing::Sample;
using ime::data::testing::U16;
using ime::data::testing::U32;

struct Format {
  unsigned channels;
  unsigned rate;
};

// Checks the plain 44-byte header of a 16-bit PCM WAVE file with no other chunk.
void ExpectWaveHeader(std::string_view clip, Format format) {
  ASSERT_GT(clip.size(), 44u);
  EXPECT_EQ(clip.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(clip, 4), clip.size() - 8);
  EXPECT_EQ(clip.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(U32(clip, 16), 16u);
  EXPECT_EQ(U16(clip, 20), 1u);  // PCM
  EXPECT_EQ(U16(clip, 22), format.channels);
  EXPECT_EQ(U32(clip, 24), format.rate);
  EXPECT_EQ(U32(clip, 28), format.rate * 2 * format.channels);
  EXPECT_EQ(U16(clip, 32), 2 * format.channels);
  EXPECT_EQ(U16(clip, 34), 16u);
  EXPECT_EQ(clip.substr(36, 4), "data");
  EXPECT_EQ(U32(clip, 40), clip.size() - 44);
}

const std::string_view kKeyTexts[] = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "\xA1\xAA" /* — */,
    "+", "-", "*", "/", ".", "\xA3\xBD" /* ＝ */,
};

TEST(KeyClips, SeventeenShortMonoClips) {
  std::set<std::string_view> distinct;
  for (const std::string_view key : kKeyTexts) {
    SCOPED_TRACE(key);
    const std::string_view clip = ime::data::KeyClip(key);
    ExpectWaveHeader(clip, {1, 16000});
    EXPECT_EQ(clip.size() % 2, 0u);
    const double seconds = (clip.size() - 44) / 2 / 16000.0;
    EXPECT_GT(seconds, 0.1);
    EXPECT_LT(seconds, 0.6);
    int peak = 0;
    for (std::size_t at = 44; at + 1 < clip.size(); at += 2) {
      peak = std::max(peak, std::abs(Sample(clip, at)));
    }
    EXPECT_GT(peak, 16000);  // spoken and normalised, not silence
    distinct.insert(clip);
  }
  EXPECT_EQ(distinct.size(), 17u);  // "—" and "-" included: every key its own clip
  for (const std::string_view other : {"", "a", "10", "=", "\xA3\xAB" /* ＋ */, "--"}) {
    EXPECT_TRUE(ime::data::KeyClip(other).empty()) << other;
  }
}

double Rms(std::string_view clip, double from_ms, double to_ms) {
  const auto first = static_cast<std::size_t>(from_ms * 11.025);
  const auto last = static_cast<std::size_t>(to_ms * 11.025);
  double sum = 0;
  for (std::size_t frame = first; frame < last; ++frame) {
    const double value = Sample(clip, 44 + 4 * frame);
    sum += value * value;
  }
  return std::sqrt(sum / static_cast<double>(last - first));
}

TEST(CommandClip, StereoClickOfTheGivenShape) {
  const std::string_view clip = ime::data::CommandClip();
  ASSERT_EQ(clip.size(), 10044u);
  ExpectWaveHeader(clip, {2, 11025});
  ASSERT_EQ(U32(clip, 40), 10000u);  // 2,500 frames

  int peak = 0;
  std::size_t peak_frame = 0;
  for (std::size_t frame = 0; frame < 2500; ++frame) {
    const int left = Sample(clip, 44 + 4 * frame);
    ASSERT_EQ(left, Sample(clip, 46 + 4 * frame)) << frame;  // both channels alike
    if (std::abs(left) > peak) {
      peak = std::abs(left);
      peak_frame = frame;
    }
  }
  EXPECT_NEAR(peak / 32768.0, 0.44, 0.02);
  EXPECT_NEAR(peak_frame / 11.025, 90, 10);  // loudest attack, in ms

  struct Window {
    double from_ms, to_ms, min_share, max_share;  // RMS as a share of the peak
  };
  const Window windows[] = {
      {0, 60, 0.0, 0.05},       // faint start
      {85, 100, 0.15, 1.0},     // first attack
      {170, 190, 0.0, 0.02},    // quiet between the attacks
      {198, 212, 0.08, 1.0},    // second attack
      {217, 226.7, 0.02, 1.0},  // still sounding at the end
  };
  for (const Window& w : windows) {
    const double share = Rms(clip, w.from_ms, w.to_ms) / peak;
    EXPECT_GE(share, w.min_share) << w.from_ms;
    EXPECT_LE(share, w.max_share) << w.from_ms;
  }
}

}  // namespace
