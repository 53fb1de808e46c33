/*
 * Checks for the voice installer and reads or writes its marker, each through a path in the
 * program directory; the marker's text records the choice, and both writers hide it after writing.
 */
#include "common/voice_package.h"

#include "common/program_state.h"
#include "common/settings.h"

namespace ime {

bool VoiceInstallerExists(Program& program) {
  return program.platform.FileExists(ProgramFilePath(program, kVoiceInstallerFile));
}

std::string ReadVoiceMarker(Program& program) {
  std::string content;
  if (program.platform.ReadWholeFile(ProgramFilePath(program, kVoiceMarkerFile), content) != FileRead::Read) {
    content.clear();
  }
  return content;
}

void InstallVoicePackage(Program& program) {
  Platform& platform = program.platform;
  const std::string marker = ProgramFilePath(program, kVoiceMarkerFile);
  // Written before the installer starts, so the choice is recorded although the installer is not
  // waited for.
  platform.WriteWholeFile(marker, kVoiceInstalledMarker);
  platform.RunProgram(ProgramFilePath(program, kVoiceInstallerFile));
  platform.SetFileHidden(marker);
}

void DeclineVoicePackage(Program& program) {
  Platform& platform = program.platform;
  const std::string marker = ProgramFilePath(program, kVoiceMarkerFile);
  platform.WriteWholeFile(marker, kVoiceDeclinedMarker);
  platform.SetFileHidden(marker);
}

}  // namespace ime
