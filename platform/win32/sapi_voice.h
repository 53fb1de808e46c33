// The text-to-speech voice of the Windows backend: a SAPI SpVoice object.
#pragma once

#include <memory>
#include <string_view>
#include <utility>

#include "platform/platform.h"
#include "platform/win32/owned.h"

struct ISpVoice;

namespace ime::win32 {

class SapiVoice final : public Voice {
 public:
  // Null when no SpVoice object can be created.
  static std::unique_ptr<Voice> Create();
  ~SapiVoice() override;
  SapiVoice(const SapiVoice&) = delete;
  SapiVoice& operator=(const SapiVoice&) = delete;

  // Finds the installed voice whose "Name" attribute is `name` and makes it the
  // voice's own; true when both succeed.
  bool SelectVoice(std::string_view name) override;
  // The first installed voice whose "Language" attribute lists the language.
  bool SelectVoiceOfLanguage(std::string_view language) override;
  void SetRate(int rate) override;
  void SetVolume(int volume) override;
  void Speak(std::string_view gbk_text) override;  // asynchronous

 private:
  explicit SapiVoice(ComPtr<ISpVoice> voice);
  ComPtr<ISpVoice> voice_;
};

}  // namespace ime::win32
