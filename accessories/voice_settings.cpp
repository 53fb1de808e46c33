#include "accessories/voice_settings.h"

#include "accessories/accessory_designs.h"
#include "accessories/accessory_windows.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/text.h"
#include "startup/voice_package.h"

namespace ime {
namespace {

constexpr EventBinding kVoiceSettingsBindings[] = {
    {"", EventKind::Created, OnVoiceSettingsCreated},
    {kRateSlider, EventKind::SliderChanged, OnRateSliderChanged},
    {kVolumeSlider, EventKind::SliderChanged, OnVolumeSliderChanged},
    {kInstallButton, EventKind::Click, OnInstallVoiceButtonClick},
    {kExitSettingsButton, EventKind::Click, OnExitSettingsButtonClick},
    {"", EventKind::CloseRequest, OnExitSettingsButtonClick},
};

}  // namespace

bool VoiceInstallCondition(Program& program) {
  if (!VoiceInstallerExists(program)) return false;
  if (ReadVoiceMarker(program) == kVoiceDeclinedMarker) return true;
  return !program.platform.FileExists(ProgramFilePath(program, kVoiceMarkerFile));
}

void OnVoiceSettingsMenuClick(Program& program, const Event&) {
  ShowAccessoryWindow(program, VoiceSettingsDesign(), kVoiceSettingsBindings, program.bar);
}

void OnVoiceSettingsCreated(Program& program, const Event& event) {
  Platform& platform = program.platform;
  platform.SetCaption(event.window, kInstallButton, VoiceInstallCondition(program) ? "安装" : "已安装");
  platform.SetSliderPosition(event.window, kRateSlider, TextToInteger(ReadSetting(program, kRateSection, kRateKey)));
  platform.SetSliderPosition(event.window, kVolumeSlider,
                             TextToInteger(ReadSetting(program, kVolumeSection, kVolumeKey)));
}

void OnRateSliderChanged(Program& program, const Event& event) {
  const int position = program.platform.GetSliderPosition(event.window, kRateSlider);
  if (program.globals.speech_voice) program.globals.speech_voice->SetRate(position - 10);
  WriteSetting(program, kRateSection, kRateKey, IntegerToText(position));
}

void OnVolumeSliderChanged(Program& program, const Event& event) {
  const int position = program.platform.GetSliderPosition(event.window, kVolumeSlider);
  if (program.globals.speech_voice) program.globals.speech_voice->SetVolume(position * 5);
  WriteSetting(program, kVolumeSection, kVolumeKey, IntegerToText(position));
}

void OnInstallVoiceButtonClick(Program& program, const Event& event) {
  Platform& platform = program.platform;
  if (platform.GetCaption(event.window, kInstallButton) != "安装") {
    platform.MessageBox(event.window, kPackageInstalledMessage, "", kMbOk | kMbIconInformation);
    return;
  }
  if (!VoiceInstallCondition(program)) {
    platform.MessageBox(event.window, kPackageMissingMessage, "", kMbOk | kMbIconInformation);
    return;
  }
  const std::string marker = ProgramFilePath(program, kVoiceMarkerFile);
  platform.WriteWholeFile(marker, kVoiceInstalledMarker);
  platform.RunProgram(ProgramFilePath(program, kVoiceInstallerFile));
  platform.SetFileHidden(marker);
}

void OnExitSettingsButtonClick(Program& program, const Event& event) { CloseAccessoryWindow(program, event.window); }

}  // namespace ime
