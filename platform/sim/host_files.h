// Whole files on the host, by host path (POSIX, UTF-8). Used inside the desktop.
#pragma once

#include <string>
#include <string_view>

namespace ime::sim {

bool IsRegularFile(const std::string& host_path);  // exists and is not a directory
bool ReadHostFile(const std::string& host_path, std::string& content);
bool WriteHostFile(const std::string& host_path, std::string_view content);

}  // namespace ime::sim
