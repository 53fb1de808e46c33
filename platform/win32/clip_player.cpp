#include "platform/win32/win32_api.h"

#include "platform/win32/clip_player.h"

#include <mmsystem.h>

#include "platform/win32/win32_platform.h"

namespace ime::win32 {

ClipPlayer::~ClipPlayer() { ::PlaySoundA(nullptr, nullptr, 0); }

bool ClipPlayer::Play(std::string_view riff_wave) {
  // PlaySoundA reads an asynchronous clip while it plays: the clip before this one
  // stops first, so that its bytes can be replaced.
  ::PlaySoundA(nullptr, nullptr, 0);
  playing_.assign(riff_wave);
  if (playing_.empty()) return true;
  return ::PlaySoundA(playing_.data(), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT) != FALSE;
}

bool Win32Platform::PlayWaveClip(std::string_view riff_wave) { return clips_.Play(riff_wave); }

}  // namespace ime::win32
