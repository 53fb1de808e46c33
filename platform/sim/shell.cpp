// Web pages, the entries that start programs at logon, and the program's own
// file: what the simulated desktop records of them.
#include <stdexcept>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"

namespace ime::sim {

// Records, per account, what the programs ask of web pages and of the entries that start programs
// at logon. Each SimPlatform method first checks that the process is running, throws
// std::logic_error on an empty name or address, and then hands the call to the Desktop. The
// Desktop logs every auto-run call as "add", "remove" or "has" with its name before it acts. While
// auto_run_refused_ is set, adding fails, and so does removing an entry that exists.
constexpr int kCurrentUserLogon = 1;

const Desktop::AutoRunEntries& Desktop::auto_run_entries(const std::string& account) const {
  // An account that was never written to gets this shared empty map, so a query never creates an
  // entry for it.
  static const AutoRunEntries kNone;
  const auto entries = auto_run_entries_.find(account);
  return entries == auto_run_entries_.end() ? kNone : entries->second;
}

bool Desktop::NoteAutoRunAdded(const std::string& account, std::string_view name, std::string_view command_line,
                               int scope) {
  auto_run_calls_.push_back("add " + std::string(name));
  // The call is already logged, so a test can still see a refused attempt.
  if (auto_run_refused_) return false;
  // Adding a name that already exists replaces its command line and scope.
  auto_run_entries_[account][std::string(name)] = AutoRunEntry{std::string(command_line), scope};
  return true;
}

bool Desktop::NoteAutoRunRemoved(const std::string& account, std::string_view name) {
  auto_run_calls_.push_back("remove " + std::string(name));
  AutoRunEntries& entries = auto_run_entries_[account];
  const auto entry = entries.find(std::string(name));
  // An absent name counts as removed, even while refusals are on, because this check comes before
  // the refusal.
  if (entry == entries.end()) return true;
  if (auto_run_refused_) return false;
  entries.erase(entry);
  return true;
}

bool Desktop::NoteAutoRunAsked(const std::string& account, std::string_view name) {
  auto_run_calls_.push_back("has " + std::string(name));
  return auto_run_entries(account).contains(std::string(name));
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
  // Only scope 1, the current user's logon, is accepted; any other scope throws.
  if (scope != kCurrentUserLogon) throw std::logic_error("unknown auto-run scope " + std::to_string(scope));
  return desktop_.NoteAutoRunAdded(account_, name, command_line, scope);
}

bool SimPlatform::RemoveAutoRunEntry(std::string_view name) {
  CheckRunning();
  if (name.empty()) throw std::logic_error("an auto-run entry without a name");
  return desktop_.NoteAutoRunRemoved(account_, name);
}

bool SimPlatform::HasAutoRunEntry(std::string_view name) {
  CheckRunning();
  if (name.empty()) throw std::logic_error("an auto-run entry without a name");
  return desktop_.NoteAutoRunAsked(account_, name);
}

std::string SimPlatform::OwnProgramPath() {
  CheckRunning();
  return desktop_.ProgramFilePath(Desktop::kProgramFileName);
}

}  // namespace ime::sim
