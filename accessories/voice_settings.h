// The voice settings window 语音设置: the speech rate and volume sliders, saved
// as they move, and the voice package installer.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

inline constexpr const char kPackageMissingMessage[] = "语音安装包丢失，无法进行安装！";
inline constexpr const char kPackageInstalledMessage[] = "中文语音包已安装！";

// The installer is in the program directory, and the marker is missing or holds
// exactly "语音包＝未安装".
bool VoiceInstallCondition(Program& program);

// Opens the window modally, owned by the bar; returns when it has closed.
void OnVoiceSettingsMenuClick(Program& program, const Event& event);
void OnVoiceSettingsCreated(Program& program, const Event& event);
void OnRateSliderChanged(Program& program, const Event& event);
void OnVolumeSliderChanged(Program& program, const Event& event);
void OnInstallVoiceButtonClick(Program& program, const Event& event);
void OnExitSettingsButtonClick(Program& program, const Event& event);

}  // namespace ime
