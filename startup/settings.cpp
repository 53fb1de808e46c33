/*
 * Reads and writes the program's settings in 设置.ini, found in the program's directory, through the
 * platform's profile-string calls. The path is rebuilt on every read and write.
 * WriteDefaultSettings writes the six defaults only when the file is missing, so a file that
 * exists is left as it is even if some keys are absent.
 */
#include "startup/settings.h"

#include "common/program.h"

namespace ime {

std::string ProgramFilePath(Program& program, std::string_view file_name) {
  std::string path = program.platform.ProgramDirectory();
  // For a directory D and a name N the result is D\N, with no check of whether D already ends in a
  // separator.
  path += "\\";
  path += file_name;
  return path;
}

std::string SettingsPath(Program& program) { return ProgramFilePath(program, "设置.ini"); }

std::string ReadSetting(Program& program, std::string_view section, std::string_view key) {
  // The empty default means a missing section or key reads as "".
  return program.platform.GetProfileString(section, key, "", SettingsPath(program));
}

void WriteSetting(Program& program, std::string_view section, std::string_view key,
                  std::string_view value) {
  program.platform.WriteProfileString(section, key, value, SettingsPath(program));
}

void WriteDefaultSettings(Program& program) {
  // Any existing settings file, even one without these keys, returns here before anything is
  // written.
  if (program.platform.FileExists(SettingsPath(program))) return;
  WriteSetting(program, kInputModeSection, kInputModeKey, "五笔");
  WriteSetting(program, kSpeechSection, kSpeechKey, "发音");
  WriteSetting(program, kHintSection, kHintKey, "显示");
  WriteSetting(program, kAutoStartSection, kAutoStartKey, "否");
  WriteSetting(program, kRateSection, kRateKey, "10");
  WriteSetting(program, kVolumeSection, kVolumeKey, "10");
}

}  // namespace ime
