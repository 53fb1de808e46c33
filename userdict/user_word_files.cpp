#include "userdict/user_word_files.h"

#include <string>

#include "common/input_modes.h"
#include "common/program_state.h"
#include "common/bar_controls.h"
#include "common/settings.h"
#include "userdict/word_rules.h"

namespace ime {

const UserWordFile& WubiUserWordFile() {
  static constexpr UserWordFile kWubi{kWubiUserFile, "五笔造词.txt", kWubiMode, &NormaliseWubiUserWords};
  return kWubi;
}

const UserWordFile& PinyinUserWordFile() {
  static constexpr UserWordFile kPinyin{kPinyinUserFile, "拼音造词.txt", kPinyinMode, &NormalisePinyinUserWords};
  return kPinyin;
}

namespace {

std::string ReadUserWords(Program& program, const std::string& path) {
  std::string content;
  if (!program.platform.ReadWholeFile(path, content)) content.clear();
  return content;
}

}  // namespace

void AppendUserEntry(Program& program, const UserWordFile& kind, std::string_view code, std::string_view word) {
  const std::string path = ProgramFilePath(program, kind.file);
  program.platform.ReplaceWholeFile(path, ReadUserWords(program, path) + UserEntry(code, word));
}

void RefreshUserWordFile(Program& program, const UserWordFile& kind) {
  Platform& platform = program.platform;
  const std::string path = ProgramFilePath(program, kind.file);
  platform.ReplaceWholeFile(path, kind.normalise(ReadUserWords(program, path)));
  LoadModeDictionary(program, kind.mode);
  platform.SetDragAnywhere(program.bar, false);
  const std::string view_copy = ProgramFilePath(program, kind.view_copy);
  if (platform.FileExists(view_copy)) platform.RemoveFile(view_copy);
}

void RefreshWubiUserDictionary(Program& program) { RefreshUserWordFile(program, WubiUserWordFile()); }

void RefreshPinyinUserDictionary(Program& program) { RefreshUserWordFile(program, PinyinUserWordFile()); }

void ShowUserWords(Program& program, const UserWordFile& kind, WindowHandle window) {
  Platform& platform = program.platform;
  const std::string path = ProgramFilePath(program, kind.file);
  if (!platform.FileExists(path)) {
    platform.MessageBox(window, "您没有创建词库！", "", kMbOk | kMbIconInformation);
    return;
  }
  const std::string view_copy = ProgramFilePath(program, kind.view_copy);
  platform.CopyFileTo(path, view_copy);
  platform.OpenDocument(view_copy);
}

}  // namespace ime
