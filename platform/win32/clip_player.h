// Plays WAVE clips held in memory with PlaySoundA, keeping the bytes of the
// clip that plays alive until it has stopped. Internal to the Windows backend.
#pragma once

#include <string>
#include <string_view>

namespace ime::win32 {

class ClipPlayer {
 public:
  ClipPlayer() = default;
  ~ClipPlayer();  // stops the clip before its bytes go
  ClipPlayer(const ClipPlayer&) = delete;
  ClipPlayer& operator=(const ClipPlayer&) = delete;

  // Stops the clip that plays, then plays this one once, asynchronously; an empty
  // clip only stops. Returns PlaySoundA's result.
  bool Play(std::string_view riff_wave);

 private:
  std::string playing_;
};

}  // namespace ime::win32
