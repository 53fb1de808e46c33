// Files: real files under the desktop's program directory. The system's paths
// are GBK texts with "\" separators; the host's are UTF-8 with "/".
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"
#include "platform/sim/host_files.h"

namespace ime::sim {

bool IsRegularFile(const std::string& host_path) {
  struct stat status;
  return stat(host_path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool ReadHostFile(const std::string& host_path, std::string& content) {
  if (!IsRegularFile(host_path)) return false;
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return false;
  content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool WriteHostFile(const std::string& host_path, std::string_view content) {
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out.flush());
}

std::string Desktop::HostPath(std::string_view path) const {
  std::string mapped;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t n = GbkCharLength(path, i);  // a trail byte may be 0x5C, which is no separator
    mapped += (n == 1 && path[i] == '\\') ? std::string_view("/") : path.substr(i, n);
    i += n;
  }
  std::string host;
  if (!TryConvertText(mapped, kCodePage936, "UTF-8", host)) {
    throw std::logic_error("path is not GBK text: " + Readable(path));
  }
  if (host.empty() || host[0] != '/') throw std::logic_error("path is not absolute: " + Readable(path));
  return host;
}

std::string Desktop::ProgramFilePath(std::string_view name) const {
  std::string path = directory_;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path + "\\" + std::string(name);
}

bool Desktop::ProgramFileExists(std::string_view name) const { return IsRegularFile(HostPath(ProgramFilePath(name))); }

std::string Desktop::ReadProgramFile(std::string_view name) const {
  std::string content;
  if (!ReadHostFile(HostPath(ProgramFilePath(name)), content)) {
    throw std::logic_error("no file in the program directory: " + Readable(name));
  }
  return content;
}

void Desktop::WriteProgramFile(std::string_view name, std::string_view content) {
  if (!WriteHostFile(HostPath(ProgramFilePath(name)), content)) {
    throw std::logic_error("cannot write into the program directory: " + Readable(name));
  }
}

std::string SimPlatform::ProgramDirectory() {
  CheckRunning();
  std::string path = desktop_.ProgramFilePath("");
  path.pop_back();  // no trailing "\"
  return path;
}

bool SimPlatform::FileExists(std::string_view path) {
  CheckRunning();
  return IsRegularFile(desktop_.HostPath(path));
}

bool SimPlatform::ReadWholeFile(std::string_view path, std::string& content) {
  CheckRunning();
  return ReadHostFile(desktop_.HostPath(path), content);
}

bool SimPlatform::WriteWholeFile(std::string_view path, std::string_view content) {
  CheckRunning();
  if (desktop_.writes_fail_) return false;
  return WriteHostFile(desktop_.HostPath(path), content);
}

bool SimPlatform::SetFileHidden(std::string_view path) {
  CheckRunning();
  const std::string host = desktop_.HostPath(path);
  if (desktop_.writes_fail_ || !IsRegularFile(host)) return false;
  desktop_.hidden_files_.insert(host);
  return true;
}

bool Desktop::IsFileHidden(std::string_view path) const {
  const std::string host = HostPath(path);
  return IsRegularFile(host) && hidden_files_.count(host) != 0;
}

bool SimPlatform::RunProgram(std::string_view path) {
  CheckRunning();
  if (!IsRegularFile(desktop_.HostPath(path))) return false;
  desktop_.started_programs_.emplace_back(path);
  return true;
}

}  // namespace ime::sim
