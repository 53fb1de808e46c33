// The phone input server: the menu item 手机输入 starts the server socket 服务器1
// of the bar on port 119 and shows this machine's addresses; each message a
// phone client sends presses a key or is typed into the focused application.
#pragma once

#include "platform/window_toolkit.h"

namespace ime {

struct Program;

// The port the phone client connects to.
inline constexpr int kPhonePort = 119;

// 手机输入 chosen: sets the port, starts listening (or keeps listening) for
// peers of the local network and of the links this machine is on now; when it
// cannot listen, a box says so; then shows the addresses.
void OnPhoneInputMenuClick(Program& program, const Event& event);
// The caption of 选字标签 := "本机IP：" followed by every local address, run together.
void ShowLocalIpAddresses(Program& program);
// 服务器1's client-connected event: phone_client := the client's address.
void OnPhoneClientArrival(Program& program, const Event& event);
// 服务器1's data-arrived event: one phone message.
void OnPhoneDataArrival(Program& program, const Event& event);

}  // namespace ime
