// Whole files on the host, by host path (POSIX, UTF-8). Used inside the desktop.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace ime::sim {

bool IsRegularFile(const std::string& host_path);  // exists and is not a directory
// Missing when nothing is there (nor a directory on the way), Unreadable when
// something is there that cannot be read whole (a directory included); `content`
// is changed only when the file was read.
FileRead ReadHostFile(const std::string& host_path, std::string& content);
bool WriteHostFile(const std::string& host_path, std::string_view content);

}  // namespace ime::sim
