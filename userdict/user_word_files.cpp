/*
 * Each kind of user word file is a static constant tying its file, view copy, mode and normaliser
 * together, and every function here takes one. AppendUserEntry reads the whole file and replaces
 * it with that content plus one entry. RefreshUserWordFile normalises the file, reloads the mode's
 * dictionary, switches the bar's drag-anywhere off and deletes the view copy. ShowUserWords makes
 * that view copy and opens it, so the copy lasts only until the next refresh.
 */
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

// Any read result other than Unreadable goes on to the write with content as it was read.
AppendResult AppendUserEntry(Program& program, const UserWordFile& kind, std::string_view code,
                             std::string_view word) {
  const std::string path = ProgramFilePath(program, kind.file);
  std::string content;
  if (program.platform.ReadWholeFile(path, content) == FileRead::Unreadable) return AppendResult::Unreadable;
  if (!program.platform.ReplaceWholeFile(path, content + UserEntry(code, word))) return AppendResult::NotWritten;
  return AppendResult::Added;
}

// The dictionary reload, the drag-anywhere switch and the view copy's removal run even when the
// read failed. The result reports only whether the file could be read.
bool RefreshUserWordFile(Program& program, const UserWordFile& kind) {
  Platform& platform = program.platform;
  const std::string path = ProgramFilePath(program, kind.file);
  std::string content;
  const bool readable = platform.ReadWholeFile(path, content) != FileRead::Unreadable;
  if (readable) platform.ReplaceWholeFile(path, kind.normalise(content));
  LoadModeDictionary(program, kind.mode);
  platform.SetDragAnywhere(program.bar, false);
  const std::string view_copy = ProgramFilePath(program, kind.view_copy);
  if (platform.FileExists(view_copy)) platform.RemoveFile(view_copy);
  return readable;
}

bool RefreshWubiUserDictionary(Program& program) { return RefreshUserWordFile(program, WubiUserWordFile()); }

bool RefreshPinyinUserDictionary(Program& program) { return RefreshUserWordFile(program, PinyinUserWordFile()); }

std::string UnreadableWordFileText(const UserWordFile& kind) {
  return std::string("无法读取词库文件“") + kind.file + "”，文件保持原样。";
}

// The existence check comes first, so a missing file gets the "no word file" box and not the
// unreadable one. The read only tests the file and its content is discarded. The editor opens the
// copy, which the next refresh deletes.
void ShowUserWords(Program& program, const UserWordFile& kind, WindowHandle window) {
  Platform& platform = program.platform;
  const std::string path = ProgramFilePath(program, kind.file);
  if (!platform.FileExists(path)) {
    platform.MessageBox(window, "您没有创建词库！", "", kMbOk | kMbIconInformation);
    return;
  }
  std::string content;
  if (platform.ReadWholeFile(path, content) == FileRead::Unreadable) {
    platform.MessageBox(window, UnreadableWordFileText(kind), "", kMbOk);
    return;
  }
  const std::string view_copy = ProgramFilePath(program, kind.view_copy);
  platform.CopyFileTo(path, view_copy);
  platform.OpenDocument(view_copy);
}

}  // namespace ime
