// The two word windows: 造词窗口 adds a Wubi word, 拼音造词 a Pinyin word, each
// reached from the submenu 造词 of 主菜单. Their designs stand beside their
// bindings in wubi_word_window.cpp and pinyin_word_window.cpp.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// Design names of the windows and their controls.
inline constexpr const char kWubiWordWindow[] = "造词窗口";
inline constexpr const char kPinyinWordWindow[] = "拼音造词";
inline constexpr const char kWordBox[] = "词语框";
inline constexpr const char kCodeBox[] = "编码框";
inline constexpr const char kAddWordButton[] = "加入新词";
inline constexpr const char kViewButton[] = "按钮1";

WindowDesign MakeWubiWordWindowDesign();
WindowDesign MakePinyinWordWindowDesign();

// --- 造词窗口 ------------------------------------------------------------------------
// The menu item 五笔造词: the bar into Wubi mode (not saved), then the window,
// modal without an owner; returns when it has been closed.
void OnWubiWordMenuClick(Program& program, const Event& event);
void OnWubiWordWindowCreated(Program& program, const Event& event);
void OnWubiWordWindowClosing(Program& program, const Event& event);
void AddWubiUserWord(Program& program, const Event& event);
void ShowWubiUserWords(Program& program, const Event& event);
void OnWubiCodeBoxKeyDown(Program& program, const Event& event);
void OnWubiWordBoxKeyDown(Program& program, const Event& event);
void ComposeWubiWordCode(Program& program, const Event& event);

// --- 拼音造词 ------------------------------------------------------------------------
// The menu item 拼音造词: the bar into Pinyin mode (not saved), then the window,
// modal and owned by the bar; returns when it has been closed.
void OnPinyinWordMenuClick(Program& program, const Event& event);
void OnPinyinWordWindowCreated(Program& program, const Event& event);
void OnPinyinWordWindowClosing(Program& program, const Event& event);
void AddPinyinUserWord(Program& program, const Event& event);
void ShowPinyinUserWords(Program& program, const Event& event);
void OnPinyinCodeBoxKeyDown(Program& program, const Event& event);
void OnPinyinWordBoxKeyDown(Program& program, const Event& event);
void ComposePinyinWordCode(Program& program, const Event& event);

}  // namespace ime
