// Files: real files under the desktop's program directory. The system's paths
// are GBK texts with "\" separators; the host's are UTF-8 with "/".
#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"
#include "platform/sim/host_files.h"

namespace ime::sim {

bool IsRegularFile(const std::string& host_path) {
  struct stat status;
  // stat follows symbolic links, so a link to a file counts as a regular file here.
  return stat(host_path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

FileRead ReadHostFile(const std::string& host_path, std::string& content) {
  struct stat status;
  // stat first separates Missing from Unreadable. ENOENT or ENOTDIR mean nothing is at the path;
  // any other stat error means something is there but cannot be reached.
  if (stat(host_path.c_str(), &status) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
  }
  if (S_ISDIR(status.st_mode)) return FileRead::Unreadable;
  std::ifstream in(host_path, std::ios::binary);
  if (!in) return FileRead::Unreadable;
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Only a hard stream error counts; reaching the end of the file is expected.
  if (in.bad()) return FileRead::Unreadable;
  content = std::move(data);
  return FileRead::Read;
}

bool WriteHostFile(const std::string& host_path, std::string_view content) {
  // trunc drops any earlier content. Success requires the flush after the write to succeed.
  std::ofstream out(host_path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out.flush());
}

FileSystem::FileSystem() {
  // mkdtemp replaces the six X's in place with a unique suffix and creates the directory.
  char pattern[] = "/tmp/imesim-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a program directory under /tmp");
  directory_ = pattern;
}

FileSystem::~FileSystem() {
  std::error_code ignored;
  // Errors are ignored so destruction never throws. The whole tree, files included, goes.
  std::filesystem::remove_all(directory_, ignored);
}

std::string FileSystem::HostPath(std::string_view path) const {
  std::string mapped;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t n = GbkCharLength(path, i);  // a trail byte may be 0x5C, which is no separator
    mapped += (n == 1 && path[i] == '\\') ? std::string_view("/") : path.substr(i, n);
    i += n;
  }
  std::string host;
  // Conversion runs after separator mapping, so host paths use "/". Text that is not GBK throws,
  // with the path escaped by Readable for the message.
  if (!TryConvertText(mapped, kCodePage936, "UTF-8", host)) {
    throw std::logic_error("path is not GBK text: " + Readable(path));
  }
  // System paths must start with "\". ProgramFilePath yields such paths because directory_ starts
  // with "/".
  if (host.empty() || host[0] != '/') throw std::logic_error("path is not absolute: " + Readable(path));
  return host;
}

std::string FileSystem::ProgramFilePath(std::string_view name) const {
  // directory_ is ASCII from mkdtemp, so flipping bytes is enough. "/tmp/imesim-ab12cd" with
  // "a.ini" gives "\tmp\imesim-ab12cd\a.ini", which HostPath maps back.
  std::string path = directory_;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path + "\\" + std::string(name);
}

bool FileSystem::ProgramFileExists(std::string_view name) const { return IsRegularFile(HostPath(ProgramFilePath(name))); }

std::string FileSystem::ReadProgramFile(std::string_view name) const {
  std::string content;
  if (ReadHostFile(HostPath(ProgramFilePath(name)), content) != FileRead::Read) {
    throw std::logic_error("no file in the program directory: " + Readable(name));
  }
  return content;
}

void FileSystem::WriteProgramFile(std::string_view name, std::string_view content) {
  if (!WriteHostFile(HostPath(ProgramFilePath(name)), content)) {
    throw std::logic_error("cannot write into the program directory: " + Readable(name));
  }
}

bool FileSystem::IsHidden(std::string_view path) const {
  const std::string host = HostPath(path);
  // A mark counts only while a regular file exists at the path. Marks stay in the set after the
  // file goes.
  return IsRegularFile(host) && hidden_.contains(host);
}

bool FileSystem::Hide(std::string_view path) {
  const std::string host = HostPath(path);
  // Hiding fails like a write while writes_fail_ is set, and only regular files can be hidden.
  if (writes_fail_ || !IsRegularFile(host)) return false;
  hidden_.insert(host);
  return true;
}

std::string SimPlatform::ProgramDirectory() {
  CheckRunning();
  std::string path = desktop_.files().ProgramFilePath("");
  // ProgramFilePath("") ends in "\", so the last character is dropped.
  path.pop_back();  // no trailing "\"
  return path;
}

bool SimPlatform::FileExists(std::string_view path) {
  CheckRunning();
  return IsRegularFile(desktop_.files().HostPath(path));
}

void FileSystem::SetReadFails(std::string_view path, bool fail) {
  const std::string host = HostPath(path);
  // Marking twice or clearing an unmarked path is harmless, and the file need not exist yet.
  if (fail) {
    unreadable_.insert(host);
  } else {
    unreadable_.erase(host);
  }
}

FileRead FileSystem::ProgramRead(const std::string& host_path, std::string& content) const {
  // A mark applies only while a regular file exists, so a marked but missing file still reads as
  // Missing.
  if (unreadable_.contains(host_path) && IsRegularFile(host_path)) return FileRead::Unreadable;
  return ReadHostFile(host_path, content);
}

FileRead SimPlatform::ReadWholeFile(std::string_view path, std::string& content) {
  CheckRunning();
  return desktop_.files().ProgramRead(desktop_.files().HostPath(path), content);
}

bool FileSystem::ProgramWrite(const std::string& host_path, std::string_view content) {
  // writes_fail_ refuses before the file is opened, so existing content stays.
  if (writes_fail_) return false;
  // fail_after_ acts once: the next write stores at most that many bytes and reports failure, then
  // it resets. With 4 and 10 bytes of content, 4 bytes are written and false returned; later
  // writes succeed.
  if (fail_after_ >= 0) {
    const std::size_t written = std::min(content.size(), static_cast<std::size_t>(fail_after_));
    fail_after_ = -1;
    WriteHostFile(host_path, content.substr(0, written));
    return false;
  }
  return WriteHostFile(host_path, content);
}

bool SimPlatform::WriteWholeFile(std::string_view path, std::string_view content) {
  CheckRunning();
  return desktop_.files().ProgramWrite(desktop_.files().HostPath(path), content);
}

bool SimPlatform::ReplaceWholeFile(std::string_view path, std::string_view content) {
  CheckRunning();
  const std::string host = desktop_.files().HostPath(path);
  // The content is written to a sibling ".new" file and then renamed, so the target keeps its old
  // content when the write fails. Injected write failures hit the temporary file.
  const std::string temporary = host + ".new";
  std::error_code error;
  if (!desktop_.files().ProgramWrite(temporary, content)) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  // rename replaces an existing target. On failure the temporary file is removed and the target is
  // unchanged.
  std::filesystem::rename(temporary, host, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

bool SimPlatform::CopyFileTo(std::string_view from, std::string_view to) {
  CheckRunning();
  std::string content;
  // The read honors read-failure marks and the write honors write-failure settings. The target is
  // written only after the whole source has been read.
  if (desktop_.files().ProgramRead(desktop_.files().HostPath(from), content) != FileRead::Read) return false;
  return desktop_.files().ProgramWrite(desktop_.files().HostPath(to), content);
}

bool SimPlatform::RemoveFile(std::string_view path) {
  CheckRunning();
  const std::string host = desktop_.files().HostPath(path);
  // Directories and missing paths are refused, and so is every path while writes fail.
  if (desktop_.files().writes_fail() || !IsRegularFile(host)) return false;
  std::error_code error;
  return std::filesystem::remove(host, error);
}

bool SimPlatform::OpenDocument(std::string_view path) {
  CheckRunning();
  // Only a regular file is noted as opened, and the note records the system path as given.
  if (!IsRegularFile(desktop_.files().HostPath(path))) return false;
  desktop_.NoteDocumentOpened(path);
  return true;
}

bool SimPlatform::SetFileHidden(std::string_view path) {
  CheckRunning();
  return desktop_.files().Hide(path);
}

bool SimPlatform::RunProgram(std::string_view path) {
  CheckRunning();
  // As with documents, only a regular file counts as a started program.
  if (!IsRegularFile(desktop_.files().HostPath(path))) return false;
  desktop_.NoteProgramStarted(path);
  return true;
}

}  // namespace ime::sim
