#include "phone/phone_input.h"

#include <string>
#include <vector>

#include "common/bar_controls.h"
#include "common/program_state.h"
#include "data/assets.h"
#include "engine/key_sounds.h"
#include "engine/text_delivery.h"
#include "phone/local_network.h"
#include "phone/phone_rules.h"

namespace ime {
namespace {

// What the user is told when the server cannot listen: the port is taken.
std::string PhonePortTakenText() { return "手机输入无法启动：端口" + std::to_string(kPhonePort) + "已被占用。"; }

}  // namespace

void OnPhoneInputMenuClick(Program& program, const Event&) {
  Platform& platform = program.platform;
  platform.SetServerPort(program.bar, kServerSocket, kPhonePort);
  // The links this machine is on now: a phone on any of them may connect by
  // the address the display shows it. Read again at every choice of the item.
  const bool listening =
      platform.StartServer(program.bar, kServerSocket, [machine = platform.LocalNetworks()](const IpAddress& peer) {
        return IsAdmittedPeer(peer, machine);
      });
  // No phone could connect: the user is told, and the next choice tries again.
  if (!listening) platform.MessageBox(program.bar, PhonePortTakenText(), "", kMbOk);
  ShowLocalIpAddresses(program);
}

void ShowLocalIpAddresses(Program& program) {
  std::string caption = "本机IP：";
  for (const std::string& address : program.platform.LocalIpAddresses()) caption += address;
  program.platform.SetCaption(program.bar, kCandidateLabel, caption);
}

void OnPhoneClientArrival(Program& program, const Event& event) { program.globals.phone_client = event.client; }

void OnPhoneDataArrival(Program& program, const Event& event) {
  Platform& platform = program.platform;
  program.globals.phone_client = event.client;
  const bool speech_on = platform.GetCaption(program.bar, kSpeechLabel) == kSpeechOn;
  const std::vector<PhoneEffect> effects =
      PhoneMessageEffects(event.data, speech_on, [&platform](std::string_view utf8) {
        return platform.ConvertCodePage(utf8, kCodePageUtf8, kCodePageGbk);
      });
  for (const PhoneEffect& effect : effects) {
    switch (effect.kind) {
      case PhoneEffect::Kind::PlayCommandClip:
        platform.PlayWaveClip(data::CommandClip());
        break;
      case PhoneEffect::Kind::PressKey:
        platform.PressVirtualKey(effect.virtual_key);
        break;
      case PhoneEffect::Kind::Disconnect:
        platform.DisconnectClient(program.bar, kServerSocket, program.globals.phone_client);
        break;
      case PhoneEffect::Kind::TypeText: {
        std::string text = effect.text;
        SendTextToFocus(program, text);
        break;
      }
      case PhoneEffect::Kind::PlayKeyClip:
        PlayKeySound(program, effect.text);
        break;
    }
  }
}

}  // namespace ime
