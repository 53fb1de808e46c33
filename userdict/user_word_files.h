// The user word files 五笔造词.CK and 拼音造词.CK: appending an entry, the refresh
// that normalises a file and reloads the active dictionary, and the view copy
// opened in the user's editor.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace ime {

struct Program;

// What tells the two kinds of user word file apart.
struct UserWordFile {
  const char* file;       // 五笔造词.CK / 拼音造词.CK
  const char* view_copy;  // 五笔造词.txt / 拼音造词.txt
  const char* mode;       // the mode whose dictionary_text it joins
  std::string (*normalise)(std::string_view content);
};
const UserWordFile& WubiUserWordFile();
const UserWordFile& PinyinUserWordFile();

// What an append came to.
enum class AppendResult {
  Added,       // the file holds the new entry
  Unreadable,  // the file exists but could not be read: nothing was written
  NotWritten,  // the file could not be written: it is as it was
};

// Appends CR LF, the code, one blank and the word to the file. The file is
// replaced in one step, so a failed write leaves it as it was; a file that
// exists and cannot be read is not written at all (writing only the entry
// would lose every word in it).
AppendResult AppendUserEntry(Program& program, const UserWordFile& kind, std::string_view code,
                             std::string_view word);

// Normalises the file (a missing one is made), reloads dictionary_text with the
// file's own mode, switches the bar's drag-anywhere off and deletes the view copy.
// False when the file exists but could not be read: it is left as it is and
// dictionary_text holds the built-in dictionary alone; the other steps run.
bool RefreshUserWordFile(Program& program, const UserWordFile& kind);
bool RefreshWubiUserDictionary(Program& program);
bool RefreshPinyinUserDictionary(Program& program);

// "无法读取词库文件“<file>”，文件保持原样。": what the user is told of a user
// word file that exists and could not be read.
std::string UnreadableWordFileText(const UserWordFile& kind);

// Copies the file to its view copy and opens that with its program; without a
// file, tells the user "您没有创建词库！" in a box owned by `window`, and of a
// file that cannot be read, that it could not be read.
void ShowUserWords(Program& program, const UserWordFile& kind, WindowHandle window);

}  // namespace ime
