// Clip playback: the desktop records the bytes of every clip played.
#include "platform/sim/desktop.h"

namespace ime::sim {

bool SimPlatform::PlayWaveClip(std::string_view riff_wave) {
  CheckRunning();
  desktop_.NoteClipPlayed(riff_wave);
  desktop_.NotePerceived({Perceived::Kind::Clip, std::string(riff_wave)});
  return true;
}

}  // namespace ime::sim
