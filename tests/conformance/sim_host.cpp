// The conformance suite's host on the simulated desktop: one process on a
// fresh desktop per test.
#include <sys/stat.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/sim/desktop.h"
#include "tests/conformance/host.h"
#include "tests/support/tcp_client.h"

namespace ime::conformance {
namespace {

// Adapts testing::TcpClient to PeerSocket, forwarding each call. SendSome uses the send that does
// not wait, so it can return fewer bytes than it was given.
class SimPeer final : public PeerSocket {
 public:
  explicit SimPeer(int port) : client_(port) {}
  std::size_t SendSome(std::string_view bytes) override { return client_.SendWithoutWaiting(bytes); }
  bool ClosedByServer() override { return client_.ClosedByServer(); }
  void Reset() override { client_.Reset(); }
  void Close() override { client_.Close(); }
  int LocalPort() override { return client_.LocalPort(); }

 private:
  testing::TcpClient client_;
};

class SimHost final : public Host {
 public:
  // process_ is built from desktop_. This depends on desktop_ being declared before process_,
  // because members are initialized in declaration order.
  SimHost() : process_(desktop_.NewProcess()) {}

  Platform& platform() override { return process_; }
  void PressKey(unsigned virtual_key, unsigned modifiers) override { desktop_.PressKey(virtual_key, modifiers); }
  void Pump() override { desktop_.RunUntilIdle(); }
  // Runs the simulated desktop until done returns true or the 3000 limit passes, and returns
  // RunUntil's result.
  bool PumpUntil(const std::function<bool()>& done) override { return desktop_.RunUntil(done, 3000); }

  std::unique_ptr<PeerSocket> Connect(int port) override {
    try {
      // If SimPeer cannot be built, the std::runtime_error it throws becomes nullptr, and callers
      // check for null.
      return std::make_unique<SimPeer>(port);
    } catch (const std::runtime_error&) {
      return nullptr;
    }
  }
  int FreePort() override { return testing::FreeTcpPort(); }

  void Click(WindowHandle window, const std::string& control) override {
    desktop_.Click(window, control);
    // Pumps after each click, right click or drag, so handlers have run before the call returns.
    // MoveMouse and RequestClose do not pump.
    Pump();
  }
  void RightClick(WindowHandle window, const std::string& control) override {
    desktop_.RightPress(window, control);
    desktop_.RightRelease(window, control);
    Pump();
  }
  void Drag(WindowHandle window, const std::string& control, int dx, int dy) override {
    desktop_.Drag(window, control, dx, dy);
    Pump();
  }
  void MoveMouse(int x, int y) override { desktop_.SetMousePosition(x, y); }
  void RequestClose(WindowHandle window) override { desktop_.RequestClose(window); }
  void TrayIconAction(WindowHandle window, int mouse_message) override {
    desktop_.TrayIconAction(window, mouse_message);
  }

  // The window argument is not used; the desktop takes the scripted menu choice without one.
  void ScriptMenuChoice(WindowHandle, const std::string& item) override { desktop_.ScriptMenuChoice(item); }
  void ScriptMessageBoxAnswer(int answer) override { desktop_.ScriptMessageBoxAnswer(answer); }
  void ScriptModalStep(std::function<void()> step) override { desktop_.ScriptModalStep(std::move(step)); }

  std::vector<MenuSeen> MenusSeen() override {
    std::vector<MenuSeen> seen;
    for (const sim::PopupRecord& popup : desktop_.popups()) seen.push_back({popup.x, popup.y});
    return seen;
  }
  std::vector<BoxSeen> BoxesSeen() override {
    std::vector<BoxSeen> seen;
    for (const sim::MessageBoxRecord& box : desktop_.message_boxes()) {
      // The desktop records the title as given; the box shows the default for none.
      seen.push_back({box.title.empty() ? std::string(kDefaultMessageBoxTitle) : box.title, box.text});
    }
    return seen;
  }
  std::vector<std::string> MenuCaptions(WindowHandle window, const std::string& menu,
                                        const std::string& item) override {
    std::vector<std::string> captions;
    for (const sim::MenuItem& entry : desktop_.window(window).Submenu(menu, item)) {
      // A separator shows as "-", and every other entry as its designed caption.
      captions.push_back(entry.design.separator ? "-" : entry.design.caption);
    }
    return captions;
  }
  bool HasTrayIcon(WindowHandle window) override {
    const sim::TrayIcon* icon = desktop_.FindTrayIcon(window);
    // An icon the desktop still holds but marks as orphaned counts as gone.
    return icon != nullptr && !icon->orphaned;
  }
  std::string InstalledVoice() override {
    // The first installed voice, or an empty string when there is none, which the voice tests
    // treat as a reason to skip.
    return desktop_.installed_voices().empty() ? "" : desktop_.installed_voices().front();
  }

  std::string TempDirectory() override {
    // count_ is shared with UniqueName, so every call gets a new number. For example, the first
    // TempDirectory gives ".../conformance1" and a later UniqueName("x") gives "x.2". If mkdir
    // fails, for instance because the directory exists, this throws.
    std::string directory = desktop_.program_directory() + "/conformance" + std::to_string(++count_);
    if (mkdir(directory.c_str(), 0700) != 0) throw std::runtime_error("cannot make " + directory);
    return directory;
  }

  std::string Join(const std::string& directory, const std::string& name) override {
    return directory + "/" + name;
  }

  // Read failure is simulated per path: DenyReading sets it for that path and AllowReading clears
  // it.
  void DenyReading(const std::string& path) override { desktop_.SetReadFails(path, true); }
  void AllowReading(const std::string& path) override { desktop_.SetReadFails(path, false); }

  std::string UniqueName(const std::string& stem) override { return stem + "." + std::to_string(++count_); }

 private:
  sim::Desktop desktop_;
  sim::SimPlatform& process_;
  int count_ = 0;
};

}  // namespace

// Each call builds a new SimHost with its own desktop and process, so no state carries over
// between tests.
std::unique_ptr<Host> MakeHost() { return std::make_unique<SimHost>(); }

}  // namespace ime::conformance
