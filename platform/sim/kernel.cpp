// Named kernel events. A name lives while any process holds a handle to it;
// names are case-sensitive, as Windows' object names are.
#include "platform/sim/desktop.h"

namespace ime::sim {

KernelHandle KernelObjects::NextHandle() {
  KernelHandle handle = next_handle_;
  next_handle_ += 4;
  return handle;
}

KernelHandle KernelObjects::Open(std::string_view name) {
  if (name.empty()) return 0;
  auto it = named_events_.find(std::string(name));
  if (it == named_events_.end()) return 0;
  ++it->second;
  return NextHandle();
}

KernelHandle KernelObjects::Create(std::string_view name) {
  // A name that exists gives a new handle to the same event.
  if (!name.empty()) ++named_events_[std::string(name)];
  return NextHandle();
}

void KernelObjects::Close(std::string_view name) {
  if (name.empty()) return;
  auto it = named_events_.find(std::string(name));
  if (it != named_events_.end() && --it->second == 0) named_events_.erase(it);
}

KernelHandle SimPlatform::OpenEventA(std::uint32_t /*desired_access*/, bool /*inherit*/, std::string_view name) {
  CheckRunning();
  KernelHandle handle = desktop_.kernel().Open(name);
  if (handle != 0) kernel_handles_[handle] = name;
  return handle;
}

KernelHandle SimPlatform::CreateEventA(bool /*manual_reset*/, bool /*initial_state*/, std::string_view name) {
  CheckRunning();
  KernelHandle handle = desktop_.kernel().Create(name);
  kernel_handles_[handle] = name;
  return handle;
}

}  // namespace ime::sim
