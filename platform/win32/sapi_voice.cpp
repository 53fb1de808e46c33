#include "platform/win32/win32_api.h"

#include "platform/win32/sapi_voice.h"

#include <objbase.h>
#include <sapi.h>

#include <cstdlib>
#include <cwchar>
#include <string>
#include <utility>

#include "platform/win32/problem_report.h"

#include "platform/encodings.h"
#include "platform/win32/encodings.h"

namespace ime::win32 {
namespace {

std::wstring Wide(std::string_view gbk) { return WideText(gbk, kCodePageGbk); }

// An attribute of a voice token ("Name", "Language"), or "" when it has none.
std::wstring TokenAttribute(ISpObjectToken* token, const wchar_t* attribute) {
  std::wstring text;
  ComPtr<ISpDataKey> attributes;
  if (SUCCEEDED(token->OpenKey(L"Attributes", attributes.Out())) && attributes) {
    WCHAR* value = nullptr;
    if (SUCCEEDED(attributes->GetStringValue(attribute, &value)) && value != nullptr) {
      const Owned<void*, FreeCoTaskMemory> owned(value);
      text = value;
    }
  }
  return text;
}

// Whether a "Language" attribute, hexadecimal language ids separated by ";",
// lists the language.
bool ListsLanguage(const std::wstring& languages, unsigned long language) {
  std::size_t start = 0;
  while (start <= languages.size()) {
    std::size_t end = languages.find(L';', start);
    if (end == std::wstring::npos) end = languages.size();
    const std::wstring id = languages.substr(start, end - start);
    wchar_t* stop = nullptr;
    const unsigned long value = std::wcstoul(id.c_str(), &stop, 16);
    if (!id.empty() && stop != nullptr && *stop == L'\0' && value == language) return true;
    start = end + 1;
  }
  return false;
}

// The installed voices that have the required attributes ("Name=..."; null for
// every voice); null when SAPI cannot list them.
ComPtr<IEnumSpObjectTokens> VoiceTokens(const wchar_t* required, const char* where) {
  ComPtr<ISpObjectTokenCategory> category;
  const HRESULT result = ::CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                            IID_ISpObjectTokenCategory, category.OutVoid());
  if (FAILED(result) || !category) {
    ReportFailedResult(std::string(where) + ": CoCreateInstance(SpObjectTokenCategory)", result);
    return {};
  }
  ComPtr<IEnumSpObjectTokens> tokens;
  if (FAILED(category->SetId(SPCAT_VOICES, FALSE)) || FAILED(category->EnumTokens(required, nullptr, tokens.Out()))) {
    return {};
  }
  return tokens;
}

}  // namespace

std::unique_ptr<Voice> SapiVoice::Create() {
  ComPtr<ISpVoice> voice;
  const HRESULT result = ::CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, IID_ISpVoice, voice.OutVoid());
  if (FAILED(result) || !voice) {
    ReportFailedResult("CreateVoice: CoCreateInstance(SpVoice)", result);
    return nullptr;
  }
  return std::unique_ptr<Voice>(new SapiVoice(std::move(voice)));
}

SapiVoice::SapiVoice(ComPtr<ISpVoice> voice) : voice_(std::move(voice)) {}

SapiVoice::~SapiVoice() = default;

bool SapiVoice::SelectVoice(std::string_view name) {
  const std::wstring wanted = Wide(name);
  const std::wstring query = L"Name=" + wanted;
  ComPtr<IEnumSpObjectTokens> tokens = VoiceTokens(query.c_str(), "SelectVoice");
  bool selected = false;
  ComPtr<ISpObjectToken> token;
  ULONG fetched = 0;
  // The query already asks for the name; each token is checked all the same.
  while (tokens && !selected && tokens->Next(1, token.Out(), &fetched) == S_OK && fetched == 1) {
    if (::lstrcmpiW(TokenAttribute(token.get(), L"Name").c_str(), wanted.c_str()) == 0) {
      selected = SUCCEEDED(voice_->SetVoice(token.get()));
    }
  }
  return selected;
}

bool SapiVoice::SelectVoiceOfLanguage(std::string_view language) {
  const std::string id(language);
  char* stop = nullptr;
  const unsigned long wanted = std::strtoul(id.c_str(), &stop, 16);
  if (id.empty() || stop == nullptr || *stop != '\0') return false;
  // Every voice is listed and its attribute read here: the list of languages is
  // matched by id, whatever the query language of the installed SAPI makes of it.
  ComPtr<IEnumSpObjectTokens> tokens = VoiceTokens(nullptr, "SelectVoiceOfLanguage");
  bool selected = false;
  ComPtr<ISpObjectToken> token;
  ULONG fetched = 0;
  while (tokens && !selected && tokens->Next(1, token.Out(), &fetched) == S_OK && fetched == 1) {
    if (ListsLanguage(TokenAttribute(token.get(), L"Language"), wanted)) {
      selected = SUCCEEDED(voice_->SetVoice(token.get()));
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
  // Plain text: a typed "<" is read as itself, never taken for markup.
  voice_->Speak(text.c_str(), SPF_ASYNC | SPF_IS_NOT_XML, nullptr);
}

}  // namespace ime::win32
