// The speech switch: the caption of the speech label, "发音" (on) or "静音" (off),
// with its colour, the ticks of 开启 and 关闭 and the saved value.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Colours the speech label and ticks 开启 or 关闭 by its caption: red and 开启 for
// "发音", violet and 关闭 for anything else.
void ShowSpeechSwitch(Program& program);

// The speech label's left press: flips "发音" and "静音".
void ToggleSpeech(Program& program, const Event& event);
void OnSpeechOnMenuClick(Program& program, const Event& event);
void OnSpeechOffMenuClick(Program& program, const Event& event);

}  // namespace ime
