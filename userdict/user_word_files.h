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

// Appends CR LF, the code, one blank and the word to the file. The file is
// replaced in one step, so a failed write leaves it as it was.
void AppendUserEntry(Program& program, const UserWordFile& kind, std::string_view code, std::string_view word);

// Normalises the file (a missing one is made), reloads dictionary_text with the
// file's own mode, switches the bar's drag-anywhere off and deletes the view copy.
void RefreshUserWordFile(Program& program, const UserWordFile& kind);
void RefreshWubiUserDictionary(Program& program);
void RefreshPinyinUserDictionary(Program& program);

// Copies the file to its view copy and opens that with its program; without a
// file, tells the user "您没有创建词库！" in a box owned by `window`.
void ShowUserWords(Program& program, const UserWordFile& kind, WindowHandle window);

}  // namespace ime
