// The simulated desktop's ordered log of what the user perceives, as short
// texts that a test compares with the sequence it expects:
//   "speak <text>", "clip <key>", "type <text>", "down <vk>", "up <vk>".
// A clip is named by the key whose clip it is ("clip ?" for another).
#pragma once

#include <string>
#include <vector>

#include "data/assets.h"
#include "platform/sim/desktop.h"
#include "tests/support/gbk.h"

namespace ime::testing {

inline std::string ClipName(const std::string& clip) {
  for (const char* key : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+", "-", "*", "/", "."}) {
    if (clip == data::KeyClip(key)) return key;
  }
  for (const std::u8string& key : {std::u8string(u8"＝"), std::u8string(u8"—")}) {
    if (clip == data::KeyClip(Gbk(key))) return Gbk(key);
  }
  return "?";
}

inline std::vector<std::string> PerceivedLog(const sim::Desktop& desktop) {
  std::vector<std::string> log;
  for (const sim::Perceived& p : desktop.perceived()) {
    switch (p.kind) {
      case sim::Perceived::Kind::Speech: log.push_back("speak " + p.text); break;
      case sim::Perceived::Kind::Clip: log.push_back("clip " + ClipName(p.text)); break;
      case sim::Perceived::Kind::Typed: log.push_back("type " + p.text); break;
      case sim::Perceived::Kind::KeyDown: log.push_back("down " + std::to_string(p.key)); break;
      case sim::Perceived::Kind::KeyUp: log.push_back("up " + std::to_string(p.key)); break;
    }
  }
  return log;
}

}  // namespace ime::testing
