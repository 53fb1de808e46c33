// Private-profile files: GetPrivateProfileStringA and WritePrivateProfileStringA
// as they behave under Wine with the ANSI code page 936 (measured):
//
// Reading a file
//   - Lines end at CR, LF or CR LF. Each line is trimmed of blanks (space, tab,
//     the other ASCII white space and 0x1A); empty lines are dropped.
//   - A line starting with "[" that holds a "]" starts a section; its name is
//     what stands between "[" and the last "]", trimmed; text after "]" is dropped.
//     A "[" line without "]" is an ordinary line.
//   - Any other line is a key: the name before the first "=", trimmed, and the
//     value after it, trimmed. A line without "=" is a key without a value (";"
//     comment lines are such keys too). Lines before the first section belong to
//     the section with the empty name.
//   - Names compare case-insensitively for ASCII letters only; a double-byte
//     character matches only itself. The names asked for are trimmed first.
//     The first matching section and the first matching key in it win.
//   - A file starting with a UTF-8 or UTF-16 byte-order mark is read in that
//     encoding; an ANSI file's lead byte without a trail byte reads as "?".
// Get
//   - The value of the key, without one pair of enclosing quotes ("..." or '...').
//   - Missing file, section or key, or a key without a value: the default, its
//     trailing spaces dropped, and one pair of enclosing quotes dropped when the
//     file's directory exists.
// Write
//   - The key is created at the end of its section, the section at the end of
//     the file; the new section's and key's names and the value lose their
//     leading blanks. A value equal to the stored one leaves the file untouched.
//   - Otherwise the whole file is written again from what was read: every
//     section as "[name]" CR LF, every key as "name=value" CR LF ("name" alone
//     without a value), no empty lines, in the file's own encoding.
//   - A missing directory fails; a missing or empty file is created.
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/sim/desktop.h"
#include "platform/sim/encoding.h"
#include "platform/sim/host_files.h"

namespace ime::sim {
namespace {

enum class FileEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";

struct Key {
  std::string name;
  std::optional<std::string> value;
};

struct Section {
  std::string name;
  std::vector<Key> keys;
};

// sections[0] holds the lines before the first section header.
struct Profile {
  std::vector<Section> sections{Section{}};
  FileEncoding encoding = FileEncoding::Ansi;
};

bool IsBlank(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return u == ' ' || (u >= 0x09 && u <= 0x0D) || u == 0x1A;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  return text;
}

std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Unquote(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size();) {
    std::size_t n = GbkCharLength(a, i);
    if (n == 2) {
      if (GbkCharLength(b, i) != 2 || a.substr(i, 2) != b.substr(i, 2)) return false;
    } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

// An ANSI file as Wine decodes it: a lead byte without its trail byte becomes "?".
std::string SanitizeAnsi(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = GbkCharLength(text, i);
    bool lone_lead = n == 1 && IsGbkLeadByte(static_cast<unsigned char>(text[i]));
    out += lone_lead ? std::string_view("?") : text.substr(i, n);
    i += n;
  }
  return out;
}

std::string Decode(std::string_view bytes, FileEncoding& encoding) {
  if (bytes.starts_with(kUtf8Mark)) {
    encoding = FileEncoding::Utf8;
    return ConvertText(bytes.substr(kUtf8Mark.size()), "UTF-8", kCodePage936);
  }
  if (bytes.starts_with(kUtf16LeMark)) {
    encoding = FileEncoding::Utf16Le;
    return ConvertText(bytes.substr(kUtf16LeMark.size()), "UTF-16LE", kCodePage936);
  }
  if (bytes.starts_with(kUtf16BeMark)) {
    encoding = FileEncoding::Utf16Be;
    return ConvertText(bytes.substr(kUtf16BeMark.size()), "UTF-16BE", kCodePage936);
  }
  encoding = FileEncoding::Ansi;
  return SanitizeAnsi(bytes);
}

std::string Encode(const std::string& text, FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Utf8: return std::string(kUtf8Mark) + ConvertText(text, kCodePage936, "UTF-8");
    case FileEncoding::Utf16Le: return std::string(kUtf16LeMark) + ConvertText(text, kCodePage936, "UTF-16LE");
    case FileEncoding::Utf16Be: return std::string(kUtf16BeMark) + ConvertText(text, kCodePage936, "UTF-16BE");
    case FileEncoding::Ansi: break;
  }
  return text;
}

// The position of the "]" that closes a section header, npos when none.
std::size_t SectionEnd(std::string_view line) {
  std::size_t end = std::string_view::npos;
  for (std::size_t i = 0; i < line.size(); i += GbkCharLength(line, i)) {
    if (line[i] == ']' && GbkCharLength(line, i) == 1) end = i;
  }
  return end;
}

void ParseLine(std::string_view line, Profile& profile) {
  line = Trim(line);
  if (line.empty()) return;
  if (line.front() == '[') {
    std::size_t end = SectionEnd(line);
    if (end != std::string_view::npos) {
      profile.sections.push_back(Section{std::string(Trim(line.substr(1, end - 1))), {}});
      return;
    }
  }
  std::size_t equals = line.find('=');
  Key key;
  if (equals == std::string_view::npos) {
    key.name = line;
  } else {
    key.name = Trim(line.substr(0, equals));
    key.value = std::string(Trim(line.substr(equals + 1)));
  }
  profile.sections.back().keys.push_back(std::move(key));
}

Profile Parse(std::string_view bytes) {
  Profile profile;
  std::string text = Decode(bytes, profile.encoding);
  std::string_view rest = text;
  while (!rest.empty()) {
    std::size_t end = rest.find_first_of("\r\n");
    ParseLine(rest.substr(0, end), profile);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return profile;
}

std::string Serialize(const Profile& profile) {
  std::string text;
  for (const Section& section : profile.sections) {
    if (!section.name.empty()) text += "[" + section.name + "]\r\n";
    for (const Key& key : section.keys) {
      text += key.name;
      if (key.value) text += "=" + *key.value;
      text += "\r\n";
    }
  }
  return text;
}

Section* FindSection(Profile& profile, std::string_view name) {
  name = Trim(name);
  for (Section& section : profile.sections) {
    if (SameName(section.name, name)) return &section;
  }
  return nullptr;
}

Key* FindKey(Section& section, std::string_view name) {
  name = Trim(name);
  for (Key& key : section.keys) {
    if (SameName(key.name, name)) return &key;
  }
  return nullptr;
}

bool DirectoryExists(const std::string& host_path) {
  std::error_code ignored;
  return std::filesystem::is_directory(std::filesystem::path(host_path).parent_path(), ignored);
}

}  // namespace

std::string SimPlatform::GetProfileString(std::string_view section_name, std::string_view key_name,
                                          std::string_view default_value, std::string_view path) {
  CheckRunning();
  std::string host_path = desktop_.files().HostPath(path);
  std::string bytes;
  if (ReadHostFile(host_path, bytes) == FileRead::Read) {
    Profile profile = Parse(bytes);
    if (Section* section = FindSection(profile, section_name)) {
      if (Key* key = FindKey(*section, key_name); key != nullptr && key->value) {
        return std::string(Unquote(*key->value));
      }
    }
  }
  while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
  return std::string(DirectoryExists(host_path) ? Unquote(default_value) : default_value);
}

bool SimPlatform::WriteProfileString(std::string_view section_name, std::string_view key_name,
                                     std::string_view value, std::string_view path) {
  CheckRunning();
  std::string host_path = desktop_.files().HostPath(path);
  if (desktop_.files().writes_fail() || !DirectoryExists(host_path)) return false;
  std::string bytes;
  Profile profile = ReadHostFile(host_path, bytes) == FileRead::Read ? Parse(bytes) : Profile{};
  std::string new_value(TrimLeft(value));

  Section* section = FindSection(profile, section_name);
  if (section == nullptr) {
    profile.sections.push_back(Section{std::string(TrimLeft(section_name)), {}});
    section = &profile.sections.back();
  }
  if (Key* key = FindKey(*section, key_name)) {
    if (key->value == new_value) return true;  // unchanged: the file is not written
    key->value = new_value;
  } else {
    section->keys.push_back(Key{std::string(TrimLeft(key_name)), new_value});
  }
  return WriteHostFile(host_path, Encode(Serialize(profile), profile.encoding));
}

}  // namespace ime::sim
