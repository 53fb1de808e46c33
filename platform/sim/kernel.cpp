// Named kernel events. A name lives while any process holds a handle to it;
// names are case-sensitive, as Windows' object names are.
#include "platform/sim/desktop.h"

namespace ime::sim {

KernelHandle SimPlatform::OpenEventA(std::uint32_t /*desired_access*/, bool /*inherit*/, std::string_view name) {
  CheckRunning();
  if (name.empty()) return 0;
  auto it = desktop_.named_events_.find(std::string(name));
  if (it == desktop_.named_events_.end()) return 0;
  ++it->second;
  KernelHandle handle = desktop_.next_kernel_handle_;
  desktop_.next_kernel_handle_ += 4;
  kernel_handles_[handle] = name;
  return handle;
}

KernelHandle SimPlatform::CreateEventA(bool /*manual_reset*/, bool /*initial_state*/, std::string_view name) {
  CheckRunning();
  // A name that exists gives a new handle to the same event.
  if (!name.empty()) ++desktop_.named_events_[std::string(name)];
  KernelHandle handle = desktop_.next_kernel_handle_;
  desktop_.next_kernel_handle_ += 4;
  kernel_handles_[handle] = name;
  return handle;
}

bool Desktop::NamedEventExists(std::string_view name) const { return named_events_.contains(std::string(name)); }

}  // namespace ime::sim
