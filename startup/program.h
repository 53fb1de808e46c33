// One running copy of the program: its platform, its global state and its bar.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace ime {

// The global state that all subsystems share. It exists from the first step of
// StartProgram until the program ends; CreateGlobals and FreeGlobals manage it.
// Arrays of the system are 1-based in the design; here they are std::vector and
// member r of the design is element r - 1.
struct Globals {
  std::string phone_client;
  std::string dictionary_text;
  std::string wubi_duplicate_text;
  std::vector<std::string> typed_code_history;
  std::vector<int> hotkey_ids;  // exactly 60 entries once created
  std::unique_ptr<Voice> speech_voice;
  std::string english_word;
  int page_number = 0;
  std::vector<std::string> stored_pages;
  int search_position = 0;
  int caps_lock_known = 0;
  int caps_lock_on = 0;
  std::string pinyin_duplicate_text;
  std::vector<std::string> pinyin_code_history;
};

struct Program {
  explicit Program(Platform& p) : platform(p) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Platform& platform;
  Globals globals;
  WindowHandle bar = 0;  // the bar window 五笔输入法

  // Where dispatched keys go: HandleKey, unless a test puts an observer in.
  std::function<void(Program&, const std::string&)> key_handler;

  // Keys that arrive while a key is being handled wait here, in order.
  bool handling_key = false;
  std::deque<std::string> pending_keys;
};

// The program's entry point: creates the global state, the bar (whose creation
// handler initialises everything), runs the message loop. Never returns.
[[noreturn]] void StartProgram(Program& program);

// Steps of StartProgram before the message loop: globals, exit clean-up, the bar.
// Split out so that tests can drive the loop themselves.
void LaunchProgram(Program& program);

void CreateGlobals(Program& program);
void FreeGlobals(Program& program);

}  // namespace ime
