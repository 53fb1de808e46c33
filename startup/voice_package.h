// The voice package: the optional installer 中文男生朗读语音包.exe in the program
// directory, the prompt that offers it, and the hidden marker 是否安装语音包.txt
// that remembers the answer.
#pragma once

#include <string>

namespace ime {

struct Program;

inline constexpr const char kVoiceInstallerFile[] = "中文男生朗读语音包.exe";
inline constexpr const char kVoiceMarkerFile[] = "是否安装语音包.txt";
inline constexpr const char kVoiceInstalledMarker[] = "语音包＝已安装";
inline constexpr const char kVoiceDeclinedMarker[] = "语音包＝未安装";

bool VoiceInstallerExists(Program& program);
// The marker's whole content; empty when it is missing.
std::string ReadVoiceMarker(Program& program);

// Asks whether to install the voice package. Yes: marks it installed and starts
// the installer without waiting; No: marks it declined. The marker is then
// hidden. Returns whether the answer was Yes.
bool RunVoicePackagePrompt(Program& program);

}  // namespace ime
