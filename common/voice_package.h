// The voice package: the optional installer 中文男生朗读语音包.exe in the program
// directory and the hidden marker 是否安装语音包.txt that remembers whether the
// user chose to install it. The start-up prompt and the voice settings window
// both read and write them.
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
// Marks the package installed, starts the installer without waiting, then
// hides the marker.
void InstallVoicePackage(Program& program);
// Marks the package declined and hides the marker.
void DeclineVoicePackage(Program& program);

}  // namespace ime
