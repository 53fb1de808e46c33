#include "platform/win32/win32_api.h"

#include "platform/win32/problem_report.h"

#include <cstdio>
#include <utility>

namespace ime::win32 {
namespace {

// The reports of the process. The backend runs on one thread. A failure that
// repeats at every key would grow the list without end while nothing reads it:
// it keeps the latest reports only (each one is on the debugger output anyway).
constexpr std::size_t kReportsKept = 100;

std::vector<std::string>& Reported() {
  static std::vector<std::string> reported;
  return reported;
}

}  // namespace

void ReportProblem(std::string_view text) {
  std::string line = "Sorvane: ";
  line += text;
  line += '\n';
  ::OutputDebugStringA(line.c_str());
  std::vector<std::string>& reported = Reported();
  if (reported.size() >= kReportsKept) reported.erase(reported.begin(), reported.end() - (kReportsKept - 1));
  reported.emplace_back(text);
}

void ReportFailedCall(std::string_view where, std::string_view call) {
  const DWORD error = ::GetLastError();
  std::string text(where);
  text += ": ";
  text += call;
  text += " failed (error ";
  text += std::to_string(error);
  text += ')';
  ReportProblem(text);
}

void ReportFailedResult(std::string_view what, long result) {
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(result));
  std::string text(what);
  text += " failed (HRESULT 0x";
  text += code;
  text += ')';
  ReportProblem(text);
}

std::vector<std::string> TakeReportedProblems() { return std::exchange(Reported(), {}); }

}  // namespace ime::win32
