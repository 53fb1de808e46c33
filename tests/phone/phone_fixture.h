// A copy of the program on a simulated desktop with an application in front,
// and phone clients that connect to its server on loopback.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "common/bar_controls.h"
#include "phone/phone_input.h"
#include "tests/behaviour/bar_fixture.h"
#include "tests/support/gbk.h"
#include "tests/support/tcp_client.h"

namespace ime::testing {

class PhoneTest : public BarTest {
 protected:
  // Starts the program with the speech switch, puts an application in front
  // and chooses 手机输入 in 主菜单.
  void Start(const std::u8string& speech = u8"发音") {
    desktop.WriteProgramFile(Gbk(u8"设置.ini"),
                             Gbk(u8"[输入状态]\r\n输入法=五笔\r\n[监听状态]\r\n监听=" + speech + u8"\r\n"));
    copy = &Launch();
    bar = copy->bar();
    app = &desktop.CreateApplication("notepad");
    ChoosePhoneInput();
    if (!desktop.sockets().Listening(bar, kServerSocket)) {
      // Ends the test at once, with the reason.
      throw std::runtime_error("the phone server does not listen on port " + std::to_string(kPhonePort) + ": " +
                               desktop.sockets().ListenError(bar, kServerSocket) +
                               " (another program, or a test run at the same time, may hold the port; "
                               "binding it needs root)");
    }
  }
  void ChoosePhoneInput() {
    desktop.ScriptMenuChoice(Gbk(u8"手机输入"));
    desktop.LeftPress(bar, kProductLabel);
    desktop.RunUntilIdle();
  }

  // A client that has connected and been seen by the program.
  std::unique_ptr<TcpClient> Connect() {
    auto client = std::make_unique<TcpClient>(kPhonePort);
    const std::string name = "127.0.0.1:" + std::to_string(client->LocalPort());
    EXPECT_TRUE(desktop.RunUntil([&] { return copy->program->globals.phone_client == name; }))
        << "the program did not see the client " << name << " connect";
    return client;
  }
  // Sends one message and runs the loop until the program has handled it.
  void Deliver(TcpClient& client, std::string_view bytes) {
    const std::uint64_t before = desktop.sockets().arrivals();
    client.Send(bytes);
    EXPECT_TRUE(desktop.RunUntil([&] { return desktop.sockets().arrivals() > before; }))
        << "the message did not arrive";
  }
  void Deliver(TcpClient& client, std::u8string_view utf8) {
    Deliver(client, std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
  }
  // Runs the loop until the server has closed the client's connection.
  bool Disconnected(TcpClient& client) {
    return desktop.RunUntil([&] { return client.ClosedByServer(); }, 2000);
  }
  std::string Caption(const char* control) { return copy->platform->GetCaption(bar, control); }
  std::size_t Clips() const { return desktop.clips_played().size(); }

  Copy* copy = nullptr;
  WindowHandle bar = 0;
  sim::Application* app = nullptr;
};

}  // namespace ime::testing
