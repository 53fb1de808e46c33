// Playing recorded clips: the sound part of the platform interface.
#pragma once

#include <string_view>

namespace ime {

class SoundFacilities {
 public:
  virtual ~SoundFacilities() = default;

  // Plays a RIFF WAVE file held in memory once and returns at once; a clip still
  // playing stops first. The platform keeps its own copy of the bytes while they
  // play. An empty clip only stops what plays: nothing is heard. False when the
  // sound system refuses the clip.
  virtual bool PlayWaveClip(std::string_view riff_wave) = 0;
};

}  // namespace ime
