// One running copy of the program: its platform, its global state and its bar.
// Every subsystem reaches the shared state through this header.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace ime {

// The system's arrays are 1-based: member 1 is the first. Member r of a
// std::vector is element r - 1; a member outside 1..size throws std::out_of_range.
template <class T>
T& Member(std::vector<T>& array, int index) {
  if (index < 1) throw std::out_of_range("array member below 1");
  return array.at(static_cast<std::size_t>(index) - 1);
}
template <class T>
const T& Member(const std::vector<T>& array, int index) {
  if (index < 1) throw std::out_of_range("array member below 1");
  return array.at(static_cast<std::size_t>(index) - 1);
}

// The global state that all subsystems share. It exists from the first step of
// StartProgram until the program ends; CreateGlobals and FreeGlobals manage it.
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

  // The byte search of the candidate lookups (engine/find_bytes.h): nullptr for
  // FindBytes, the processor's best path; the benchmarks give each path in turn.
  std::size_t (*byte_search)(std::string_view text, std::string_view key, std::size_t from) = nullptr;

  // Keys that arrive while a key is being handled wait here, in order.
  bool handling_key = false;
  std::deque<std::string> pending_keys;
};

}  // namespace ime
