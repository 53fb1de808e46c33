// How the Windows backend reports misuse and failed system calls: one line on
// the debugger output (OutputDebugStringA), kept in a list of the process that
// the backend's tests read and check.
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <vector>

namespace ime::win32 {

// Writes "Sorvane: <text>" to the debugger output and keeps the text.
void ReportProblem(std::string_view text);
// Reports a failed call of the system, with the thread's last error code:
// "<where>: <call> failed (error N)". Call it right after the failure.
void ReportFailedCall(std::string_view where, std::string_view call);
// Reports a failed call that returned an HRESULT (COM, the theme functions):
// "<what> failed (HRESULT 0x80004005)".
void ReportFailedResult(std::string_view what, long result);
// The texts reported since the last call, oldest first, at most the latest 100;
// the list is emptied.
std::vector<std::string> TakeReportedProblems();

// Runs `body` at an entry from Windows into the program (a window procedure, a
// timer or enumeration callback). Exceptions cannot unwind through the system's
// frames, so one that leaves `body` is reported here and `fallback` is returned.
template <typename Result, typename Body>
Result CallFromWindows(const char* where, Result fallback, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& error) {
    ReportProblem(std::string(where) + ": exception: " + error.what());
  } catch (...) {
    ReportProblem(std::string(where) + ": exception of an unknown type");
  }
  return fallback;
}

}  // namespace ime::win32
