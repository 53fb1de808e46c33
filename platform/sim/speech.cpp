// Speech: a voice object records every request in the desktop's speech log.
// The installed voices are a setting of the desktop; the first is the engine's
// default voice. A voice is found by its token name without regard to ASCII
// case, as SAPI's token attributes are matched. Rate and volume keep SAPI's
// ranges (-10..10, 0..100): a value outside them is refused and changes nothing.
#include <algorithm>
#include <cctype>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {

namespace {

// Equal texts but for the case of ASCII letters; a double-byte character
// (whose trail byte may look like a letter) must match exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t n = GbkCharLength(a, i);
    if (n == 1) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    } else if (a.substr(i, n) != b.substr(i, n)) {
      return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

std::string SpeechModel::FindVoice(std::string_view name) const {
  for (const std::string& voice : voices_) {
    if (SameIgnoringCase(voice, name)) return voice;
  }
  return "";
}

std::string SpeechModel::FindVoiceOfLanguage(std::string_view language) const {
  auto id = [](std::string_view text, unsigned long& value) {
    if (text.empty() || text.size() > 8) return false;
    value = 0;
    for (char c : text) {
      const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                                        : -1;
      if (digit < 0) return false;
      value = value * 16 + static_cast<unsigned long>(digit);
    }
    return true;
  };
  unsigned long wanted = 0;
  if (!id(language, wanted)) return "";
  for (const std::string& voice : voices_) {
    auto found = languages_.find(voice);
    if (found == languages_.end()) continue;
    std::string_view list = found->second;
    while (true) {
      const std::size_t end = std::min(list.find(';'), list.size());
      unsigned long value = 0;
      if (id(list.substr(0, end), value) && value == wanted) return voice;
      if (end == list.size()) break;
      list.remove_prefix(end + 1);
    }
  }
  return "";
}

class SimVoice final : public Voice {
 public:
  SimVoice(SpeechModel& speech, int number, Desktop& desktop) : speech_(speech), number_(number), desktop_(desktop) {
    if (!speech_.installed_voices().empty()) name_ = speech_.installed_voices().front();
  }

  bool SelectVoice(std::string_view name) override {
    std::string installed = name.empty() ? "" : speech_.FindVoice(name);
    bool found = !installed.empty();
    if (found) name_ = installed;
    Record(SpeechAction::SelectVoice, std::string(name), 0, found);
    return found;
  }

  bool SelectVoiceOfLanguage(std::string_view language) override {
    std::string installed = speech_.FindVoiceOfLanguage(language);
    bool found = !installed.empty();
    if (found) name_ = installed;
    Record(SpeechAction::SelectVoiceOfLanguage, std::string(language), 0, found);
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

  void Speak(std::string_view gbk_text) override {
    Record(SpeechAction::Speak, std::string(gbk_text), 0, true);
    desktop_.NotePerceived({Perceived::Kind::Speech, std::string(gbk_text)});
  }

 private:
  void Record(SpeechAction action, std::string text, int value, bool accepted) {
    speech_.Record(SpeechRecord{number_, action, std::move(text), value, accepted, name_, rate_, volume_});
  }

  SpeechModel& speech_;
  int number_;
  Desktop& desktop_;
  std::string name_;
  int rate_ = 0;
  int volume_ = 100;
};

std::unique_ptr<Voice> SimPlatform::CreateVoice() {
  CheckRunning();
  SpeechModel& speech = desktop_.speech();
  if (!speech.engine_available()) return nullptr;
  return std::make_unique<SimVoice>(speech, speech.NewVoiceNumber(), desktop_);
}

}  // namespace ime::sim
