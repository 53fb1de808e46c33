// Web pages, the entries that start programs at logon, and the program's own
// file: what the simulated desktop records of them.
#include <stdexcept>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {

constexpr int kCurrentUserLogon = 1;

bool Desktop::NoteAutoRunAdded(std::string_view name, std::string_view command_line, int scope) {
  auto_run_calls_.push_back("add " + std::string(name));
  if (auto_run_refused_) return false;
  auto_run_entries_[std::string(name)] = AutoRunEntry{std::string(command_line), scope};
  return true;
}

bool Desktop::NoteAutoRunRemoved(std::string_view name) {
  auto_run_calls_.push_back("remove " + std::string(name));
  const auto entry = auto_run_entries_.find(std::string(name));
  if (entry == auto_run_entries_.end()) return true;
  if (auto_run_refused_) return false;
  auto_run_entries_.erase(entry);
  return true;
}

bool SimPlatform::OpenWebPage(std::string_view address) {
  CheckRunning();
  if (address.empty()) throw std::logic_error("OpenWebPage without an address");
  desktop_.NoteWebPageOpened(address);
  return true;
}

bool SimPlatform::AddAutoRunEntry(std::string_view name, std::string_view command_line, int scope) {
  CheckRunning();
  if (name.empty()) throw std::logic_error("an auto-run entry without a name");
  if (scope != kCurrentUserLogon) throw std::logic_error("unknown auto-run scope " + std::to_string(scope));
  return desktop_.NoteAutoRunAdded(name, command_line, scope);
}

bool SimPlatform::RemoveAutoRunEntry(std::string_view name) {
  CheckRunning();
  if (name.empty()) throw std::logic_error("an auto-run entry without a name");
  return desktop_.NoteAutoRunRemoved(name);
}

std::string SimPlatform::OwnProgramPath() {
  CheckRunning();
  return desktop_.ProgramFilePath(Desktop::kProgramFileName);
}

}  // namespace ime::sim
