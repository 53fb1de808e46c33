/*
 * Runs the voice settings window. On creation it sets the install button caption and places both
 * sliders from the saved settings. Each slider move applies to the speech voice, when there is
 * one, and saves the position. The install button checks its caption and the files before
 * installing. The exit button and the close request both close the window.
 */
#include "accessories/voice_settings.h"

#include "accessories/accessory_designs.h"
#include "common/program_state.h"
#include "common/settings.h"
#include "common/text.h"
#include "common/voice_package.h"
#include "common/window_events.h"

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
  // A declined marker still allows installing, even though the marker file exists.
  if (ReadVoiceMarker(program) == kVoiceDeclinedMarker) return true;
  // With the installer present and no marker file, installing is offered. A marker file holding
  // anything else counts as installed.
  return !program.platform.FileExists(ProgramFilePath(program, kVoiceMarkerFile));
}

void OnVoiceSettingsMenuClick(Program& program, const Event&) {
  ShowModalDesignedWindow(program, VoiceSettingsDesign(), kVoiceSettingsBindings, program.bar);
}

void OnVoiceSettingsCreated(Program& program, const Event& event) {
  Platform& platform = program.platform;
  // This caption is the state the install button reads later.
  platform.SetCaption(event.window, kInstallButton, VoiceInstallCondition(program) ? "安装" : "已安装");
  // Saved settings are text, so they are turned into integers before the slider is set.
  platform.SetSliderPosition(event.window, kRateSlider, TextToInteger(ReadSetting(program, kRateSection, kRateKey)));
  platform.SetSliderPosition(event.window, kVolumeSlider,
                             TextToInteger(ReadSetting(program, kVolumeSection, kVolumeKey)));
}

void OnRateSliderChanged(Program& program, const Event& event) {
  const int position = program.platform.GetSliderPosition(event.window, kRateSlider);
  // Without a speech voice, the position is still saved, so the setting survives.
  if (program.globals.speech_voice) program.globals.speech_voice->SetRate(EngineRate(position));
  // The setting is written on every change, so no separate save step is needed when the window
  // closes.
  WriteSetting(program, kRateSection, kRateKey, IntegerToText(position));
}

void OnVolumeSliderChanged(Program& program, const Event& event) {
  const int position = program.platform.GetSliderPosition(event.window, kVolumeSlider);
  if (program.globals.speech_voice) program.globals.speech_voice->SetVolume(EngineVolume(position));
  WriteSetting(program, kVolumeSection, kVolumeKey, IntegerToText(position));
}

void OnInstallVoiceButtonClick(Program& program, const Event& event) {
  Platform& platform = program.platform;
  // Any caption other than 安装 means installed, so the box is shown without looking at the files
  // again.
  if (platform.GetCaption(event.window, kInstallButton) != "安装") {
    platform.MessageBox(event.window, kPackageInstalledMessage, "", kMbOk | kMbIconInformation);
    return;
  }
  // The condition is checked again at click time, because the files it reads can change while the
  // window is open.
  if (!VoiceInstallCondition(program)) {
    platform.MessageBox(event.window, kPackageMissingMessage, "", kMbOk | kMbIconInformation);
    return;
  }
  InstallVoicePackage(program);
}

// Also bound to the close request, so both ways of leaving close the window the same way.
void OnExitSettingsButtonClick(Program& program, const Event& event) { CloseEventWindow(program, event); }

}  // namespace ime
