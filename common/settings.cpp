/*
 * Builds paths in the program directory, reads and writes 设置.ini through the platform's
 * profile-string calls, and turns the stored rate and volume texts into engine values. Each call
 * rebuilds the settings path, so nothing is cached.
 */
#include "common/settings.h"

#include <climits>

#include "common/program_state.h"

namespace ime {

std::string ProgramFilePath(Program& program, std::string_view file_name) {
  std::string path = program.platform.ProgramDirectory();
  path += "\\";
  path += file_name;
  return path;
}

std::string SettingsPath(Program& program) { return ProgramFilePath(program, "设置.ini"); }

std::string ReadSetting(Program& program, std::string_view section, std::string_view key) {
  return program.platform.GetProfileString(section, key, "", SettingsPath(program));
}

void WriteSetting(Program& program, std::string_view section, std::string_view key,
                  std::string_view value) {
  program.platform.WriteProfileString(section, key, value, SettingsPath(program));
}

int EngineRate(int rate_setting) { return rate_setting - 10; }

int EngineVolume(int volume_setting) {
  // The product is taken in 64 bits so that a saturated setting of INT_MAX cannot overflow before
  // the clamp.
  const long long volume = 5LL * volume_setting;
  return volume > INT_MAX ? INT_MAX : static_cast<int>(volume);
}

int SpeechRateSetting(Program& program) {
  // A missing or non-numeric value reads as 0 and gives rate -10; the default 10 gives 0.
  return EngineRate(TextToInteger(ReadSetting(program, kRateSection, kRateKey)));
}

int SpeechVolumeSetting(Program& program) {
  // The default 10 gives 50; a missing value gives 0.
  return EngineVolume(TextToInteger(ReadSetting(program, kVolumeSection, kVolumeKey)));
}

bool HintSettingOn(Program& program) { return ReadSetting(program, kHintSection, kHintKey) == "显示"; }

void WriteDefaultSettings(Program& program) {
  // Only a missing file is filled; an existing file lacking some keys is left as it is.
  if (program.platform.FileExists(SettingsPath(program))) return;
  WriteSetting(program, kInputModeSection, kInputModeKey, "五笔");
  WriteSetting(program, kSpeechSection, kSpeechKey, "发音");
  WriteSetting(program, kHintSection, kHintKey, "显示");
  WriteSetting(program, kAutoStartSection, kAutoStartKey, "否");
  WriteSetting(program, kRateSection, kRateKey, "10");
  WriteSetting(program, kVolumeSection, kVolumeKey, "10");
}

}  // namespace ime
