// Speech: a voice object records every request in the desktop's speech log.
// The installed voices are a setting of the desktop; the first is the engine's
// default voice. Rate and volume keep SAPI's ranges (-10..10, 0..100): a value
// outside them is refused and changes nothing.
#include <algorithm>

#include "platform/sim/desktop.h"

namespace ime::sim {

class SimVoice final : public Voice {
 public:
  SimVoice(Desktop& desktop, int number) : desktop_(desktop), number_(number) {
    if (!desktop_.voices_.empty()) name_ = desktop_.voices_.front();
  }

  bool SelectVoice(std::string_view name) override {
    const auto& installed = desktop_.voices_;
    bool found = std::find(installed.begin(), installed.end(), name) != installed.end();
    if (found) name_ = name;
    Record(SpeechAction::SelectVoice, std::string(name), 0, found);
    return found;
  }

  void SetRate(int rate) override {
    bool valid = rate >= -10 && rate <= 10;
    if (valid) rate_ = rate;
    Record(SpeechAction::SetRate, "", rate, valid);
  }

  void SetVolume(int volume) override {
    bool valid = volume >= 0 && volume <= 100;
    if (valid) volume_ = volume;
    Record(SpeechAction::SetVolume, "", volume, valid);
  }

  void Speak(std::string_view gbk_text) override { Record(SpeechAction::Speak, std::string(gbk_text), 0, true); }

 private:
  void Record(SpeechAction action, std::string text, int value, bool accepted) {
    desktop_.speech_log_.push_back(SpeechRecord{number_, action, std::move(text), value, accepted, name_, rate_, volume_});
  }

  Desktop& desktop_;
  int number_;
  std::string name_;
  int rate_ = 0;
  int volume_ = 100;
};

std::unique_ptr<Voice> SimPlatform::CreateVoice() {
  CheckRunning();
  if (!desktop_.speech_engine_) return nullptr;
  return std::make_unique<SimVoice>(desktop_, ++desktop_.voices_created_);
}

}  // namespace ime::sim
