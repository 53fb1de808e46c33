// The settings file 设置.ini in the program directory: six sections of one key
// each, read and written by every subsystem that keeps a setting.
#pragma once

#include <string>
#include <string_view>

#include "common/text.h"

namespace ime {

struct Program;

// Sections, keys and the values the system writes.
inline constexpr const char kInputModeSection[] = "输入状态";
inline constexpr const char kInputModeKey[] = "输入法";
inline constexpr const char kSpeechSection[] = "监听状态";
inline constexpr const char kSpeechKey[] = "监听";
inline constexpr const char kHintSection[] = "操作提示";
inline constexpr const char kHintKey[] = "是否显示";
inline constexpr const char kAutoStartSection[] = "启动";
inline constexpr const char kAutoStartKey[] = "是否自动";
inline constexpr const char kRateSection[] = "朗读速度";
inline constexpr const char kRateKey[] = "语速";
inline constexpr const char kVolumeSection[] = "发音音量";
inline constexpr const char kVolumeKey[] = "音量大小";

// The program directory, "\" and the file name.
std::string ProgramFilePath(Program& program, std::string_view file_name);
std::string SettingsPath(Program& program);

// The stored value, or the empty text when the file, the section or the key is missing.
std::string ReadSetting(Program& program, std::string_view section, std::string_view key);
// Creates the file, section or key when missing; replaces an existing value.
void WriteSetting(Program& program, std::string_view section, std::string_view key,
                  std::string_view value);
// The engine's speech rate and volume for a rate or volume of the settings
// (1 to 20 as the sliders set them): value - 10 and value × 5; a volume beyond
// the 32-bit range saturates.
int EngineRate(int rate_setting);
int EngineVolume(int volume_setting);
// The same, from 语速 and 音量大小 in the settings file.
int SpeechRateSetting(Program& program);
int SpeechVolumeSetting(Program& program);
// Whether 是否显示 asks for the operation hint.
bool HintSettingOn(Program& program);

// When no settings file exists, writes the six defaults in their order.
void WriteDefaultSettings(Program& program);

}  // namespace ime
