#include "platform/win32/win32_api.h"

#include "platform/win32/sapi_voice.h"

#include <objbase.h>
#include <sapi.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/win32/problem_report.h"

#include "platform/encodings.h"
#include "platform/win32/encodings.h"

namespace ime::win32 {
namespace {

std::wstring Wide(std::string_view gbk) { return WideText(gbk, kCodePageGbk); }

// The "Name" attribute of a voice token, or "" when it has none.
std::wstring TokenName(ISpObjectToken* token) {
  std::wstring name;
  ComPtr<ISpDataKey> attributes;
  if (SUCCEEDED(token->OpenKey(L"Attributes", attributes.Out())) && attributes) {
    WCHAR* value = nullptr;
    if (SUCCEEDED(attributes->GetStringValue(L"Name", &value)) && value != nullptr) {
      const Owned<void*, FreeCoTaskMemory> owned(value);
      name = value;
    }
  }
  return name;
}

void ReportFailure(const char* where, HRESULT result) {
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(result));
  ReportProblem(std::string(where) + " failed (HRESULT 0x" + code + ")");
}

}  // namespace

std::unique_ptr<Voice> SapiVoice::Create() {
  ComPtr<ISpVoice> voice;
  const HRESULT result = ::CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, voice.OutVoid());
  if (FAILED(result) || !voice) {
    ReportFailure("CreateVoice: CoCreateInstance(SpVoice)", result);
    return nullptr;
  }
  return std::unique_ptr<Voice>(new SapiVoice(std::move(voice)));
}

SapiVoice::SapiVoice(ComPtr<ISpVoice> voice) : voice_(std::move(voice)) {}

SapiVoice::~SapiVoice() = default;

bool SapiVoice::SelectVoice(std::string_view name) {
  const std::wstring wanted = Wide(name);
  ComPtr<ISpObjectTokenCategory> category;
  const HRESULT result = ::CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                            IID_ISpObjectTokenCategory, category.OutVoid());
  if (FAILED(result) || !category) {
    ReportFailure("SelectVoice: CoCreateInstance(SpObjectTokenCategory)", result);
    return false;
  }
  bool selected = false;
  ComPtr<IEnumSpObjectTokens> tokens;
  const std::wstring query = L"Name=" + wanted;
  if (SUCCEEDED(category->SetId(SPCAT_VOICES, FALSE)) &&
      SUCCEEDED(category->EnumTokens(query.c_str(), nullptr, tokens.Out())) && tokens) {
    ComPtr<ISpObjectToken> token;
    ULONG fetched = 0;
    // The query already asks for the name; each token is checked all the same.
    while (!selected && tokens->Next(1, token.Out(), &fetched) == S_OK && fetched == 1) {
      if (::lstrcmpiW(TokenName(token.get()).c_str(), wanted.c_str()) == 0) {
        selected = SUCCEEDED(voice_->SetVoice(token.get()));
      }
    }
  }
  return selected;
}

// Wine's SAPI answers E_NOTIMPL to these; the voice goes on without them.
// A value outside SAPI's range is refused and changes nothing, as SAPI itself
// does; a volume is never cut down to 16 bits into the range.
void SapiVoice::SetRate(int rate) {
  if (rate >= -10 && rate <= 10) voice_->SetRate(rate);
}

void SapiVoice::SetVolume(int volume) {
  if (volume >= 0 && volume <= 100) voice_->SetVolume(static_cast<USHORT>(volume));
}

void SapiVoice::Speak(std::string_view gbk_text) {
  const std::wstring text = Wide(gbk_text);
  voice_->Speak(text.c_str(), SPF_ASYNC, nullptr);
}

}  // namespace ime::win32
