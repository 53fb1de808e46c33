/*
 * Asks, in a Yes/No question box owned by the bar, whether to install the voice package. It then
 * calls InstallVoicePackage or DeclineVoicePackage. Any answer other than kIdYes counts as No.
 */
#include "startup/voice_package.h"

#include "common/program_state.h"

namespace ime {
namespace {

constexpr const char kPromptTitle[] = "关闭";
constexpr const char kPromptText[] =
    "如果要使程序输入文字时有中文发音，需要安装中文男生朗读发音包，\r\n"
    "本输入法序运行后，点击“Sorvane”标签找到语音设置说明，按提示进行设置即可发音。确认现在安装吗？";

}  // namespace

bool RunVoicePackagePrompt(Program& program) {
  const bool yes =
      program.platform.MessageBox(program.bar, kPromptText, kPromptTitle, kMbYesNo | kMbIconQuestion) == kIdYes;
  if (yes) {
    InstallVoicePackage(program);
  } else {
    DeclineVoicePackage(program);
  }
  return yes;
}

}  // namespace ime
