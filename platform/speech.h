// Text-to-speech: the speech part of the platform interface.
#pragma once

#include <memory>
#include <string_view>

namespace ime {

// A text-to-speech voice object.
class Voice {
 public:
  virtual ~Voice() = default;
  virtual bool SelectVoice(std::string_view name) = 0;  // true when the voice was found
  // Selects an installed voice whose SAPI "Language" attribute holds the
  // language, a Windows language id in hexadecimal ("804" Chinese (PRC), "409"
  // English (US)); the attribute is a list separated by ";". True when one was
  // found and selected; else the voice stays as it was.
  virtual bool SelectVoiceOfLanguage(std::string_view language) = 0;
  // A value outside the range is refused and changes nothing.
  virtual void SetRate(int rate) = 0;                   // -10 .. 10
  virtual void SetVolume(int volume) = 0;               // 0 .. 100
  virtual void Speak(std::string_view gbk_text) = 0;
};

class SpeechFacilities {
 public:
  virtual ~SpeechFacilities() = default;

  // A new voice object with the engine's default voice, rate and volume; null when
  // no engine can be created.
  virtual std::unique_ptr<Voice> CreateVoice() = 0;
};

}  // namespace ime
