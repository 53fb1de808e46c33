// Files in the program's directory and the ini-file functions: the file part of
// the platform interface. Paths are GBK texts as the system builds them:
// directory + "\" + name.
#pragma once

#include <string>
#include <string_view>

namespace ime {

// What reading a whole file came to. A file that is there but cannot be read
// (access denied, held open by another program without sharing, a directory of
// that name, a failed read) is Unreadable, never Missing: a caller that would
// write the file anew from what it read must leave such a file alone.
enum class FileRead {
  Read,        // the content was read whole
  Missing,     // no such file (nor such directory on its path)
  Unreadable,  // something is there and could not be read; the content is left as it was
};

class FileFacilities {
 public:
  virtual ~FileFacilities() = default;

  // The directory of the program file, without a trailing "\".
  virtual std::string ProgramDirectory() = 0;
  virtual bool FileExists(std::string_view path) = 0;
  // Reads the whole file into `content`, which is changed only when it was read.
  virtual FileRead ReadWholeFile(std::string_view path, std::string& content) = 0;
  // Replaces the whole content, also of an existing hidden file (which keeps its
  // attributes).
  virtual bool WriteWholeFile(std::string_view path, std::string_view content) = 0;
  // Gives an existing file the hidden attribute.
  virtual bool SetFileHidden(std::string_view path) = 0;
  // Replaces the whole content in one step: the content goes into a temporary
  // file beside `path` (its name and ".new"), which then takes the place of the
  // old file (MoveFileExA with MOVEFILE_REPLACE_EXISTING). A write that fails
  // leaves the old file as it was and no temporary file. The file gets normal
  // attributes.
  virtual bool ReplaceWholeFile(std::string_view path, std::string_view content) = 0;
  // Copies a file, replacing a file at `to`; false when `from` is missing or
  // cannot be read, or the copy failed.
  virtual bool CopyFileTo(std::string_view from, std::string_view to) = 0;
  // Deletes a file; false when there was none or it could not be deleted.
  virtual bool RemoveFile(std::string_view path) = 0;

  // GetPrivateProfileStringA / WritePrivateProfileStringA behaviour.
  virtual std::string GetProfileString(std::string_view section, std::string_view key,
                                       std::string_view default_value, std::string_view path) = 0;
  virtual bool WriteProfileString(std::string_view section, std::string_view key,
                                  std::string_view value, std::string_view path) = 0;
};

}  // namespace ime
