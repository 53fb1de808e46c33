// The private-profile functions (GetPrivateProfileStringA and
// WritePrivateProfileStringA): values read from given files, and the exact
// bytes of the files they write. The cases keep to layouts that the functions
// handle alike whether they rewrite the whole file or edit it in place.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

// Checks GetProfileString and WriteProfileString against ini files given byte by byte. Each case
// gets a new file in the Host's fresh temporary directory; the file is first written with the
// case's exact content, or left absent. The result is either the value read or the file's whole
// bytes afterwards. Read cases cover trimming, names matched without ASCII case, quotes, comments,
// duplicate keys and sections, line ends and GBK bytes. Write cases cover where new keys and
// sections go, replacement in place and the CRLF line ends added. Each table-driven case is traced
// by its description.
class PrivateProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = MakeHost();
    directory_ = host_->TempDirectory();
  }

  Platform& platform() { return host_->platform(); }
  std::string Path(const std::string& name) { return host_->Join(directory_, name); }

  // A file of its own for each case.
  std::string NewFile(const std::optional<std::string>& content) {
    // files_ counts up, giving case1.ini, case2.ini and so on, so no case reuses another's file.
    std::string path = Path("case" + std::to_string(++files_) + ".ini");
    // With nullopt nothing is written, and the path names a file that does not exist.
    if (content) {
      EXPECT_TRUE(platform().WriteWholeFile(path, *content));
    }
    return path;
  }

  std::string Bytes(const std::string& path) {
    std::string content;
    // A failed read is reported as a test failure; the string returned is then whatever
    // ReadWholeFile left in it.
    EXPECT_EQ(platform().ReadWholeFile(path, content), FileRead::Read) << path;
    return content;
  }

  std::unique_ptr<Host> host_;
  std::string directory_;
  int files_ = 0;
};

// One lookup: the file's content or no file, the section, key and default asked for, and the value
// expected back.
struct ReadCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file
  const char* section;
  const char* key;
  const char* default_value;
  const char* expected;
};

TEST_F(PrivateProfile, Reads) {
  const ReadCase cases[] = {
      {"missing file, empty default", std::nullopt, "s", "k", "", ""},
      {"missing file gives the default", std::nullopt, "s", "k", "dflt", "dflt"},
      {"the default loses its trailing spaces", std::nullopt, "s", "k", "  d  ", "  d"},
      {"empty file", "", "s", "k", "d", "d"},
      {"missing section", "[s]\r\nk=v\r\n", "t", "k", "d", "d"},
      {"missing key", "[s]\r\nk=v\r\n", "s", "j", "d", "d"},
      {"key without '=' gives the default", "[s]\r\nk\r\n", "s", "k", "d", "d"},
      {"empty value is no default", "[s]\r\nk=\r\n", "s", "k", "d", ""},
      {"names ignore ASCII case", "[Sec]\r\nKey=v\r\n", "sEC", "kEY", "", "v"},
      {"blanks around names and value", "  [ s ]  \r\n \t k \t=  a b \t\r\n", "s", "k", "", "a b"},
      {"names asked for are trimmed", "[s]\r\nk=v\r\n", " s ", " k ", "", "v"},
      {"blanks inside a name count", "[a b]\r\nk=v\r\n", "a  b", "k", "d", "d"},
      {"double quotes are dropped", "[s]\r\nk=\"in q\"\r\n", "s", "k", "", "in q"},
      {"single quotes are dropped", "[s]\r\nk='x'\r\n", "s", "k", "", "x"},
      {"blanks inside quotes stay", "[s]\r\nk=\" a \"\r\n", "s", "k", "", " a "},
      {"an unpaired quote stays", "[s]\r\nk=\"abc\r\n", "s", "k", "", "\"abc"},
      {"';' inside a value is part of it", "[s]\r\nk = old ; c\r\n", "s", "k", "", "old ; c"},
      {"a comment line is no key", "[s]\r\n;k=v\r\n", "s", "k", "d", "d"},
      {"the value holds every '=' after the first", "[s]\r\na=b=c\r\n", "s", "a", "", "b=c"},
      {"the first of two keys wins", "[s]\r\nk=1\r\nk=2\r\n", "s", "k", "", "1"},
      {"the first of two sections wins", "[s]\r\na=1\r\n[s]\r\nb=2\r\n", "s", "b", "d", "d"},
      {"lines before any section", "top=1\r\n[s]\r\nk=v\r\n", "", "top", "", "1"},
      {"text after ']' is dropped", "[s]junk\r\nk=v\r\n", "s", "k", "", "v"},
      {"the last ']' ends the name", "[a]b]\r\nk=v\r\n", "a]b", "k", "", "v"},
      {"LF line ends", "[s]\nk=v\n", "s", "k", "", "v"},
      {"CR line ends", "[s]\rk=v\r", "s", "k", "", "v"},
      {"no line end at the end", "[s]\r\nk=v", "s", "k", "", "v"},
      {"GBK names and value", "[输入状态]\r\n输入法=五笔\r\n", "输入状态", "输入法", "", "五笔"},
      {"GBK names ignore the case of ASCII letters", "[S设置]\r\nK键=v\r\n", "s设置", "k键", "", "v"},
      {"a trail byte is no letter to case-fold", "[s]\r\n\x81\x41=v\r\n", "s", "\x81\x61", "d", "d"},
      {"full-width letters are not case-folded", "[s]\r\nＡ=v\r\n", "s", "ａ", "d", "d"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = NewFile(c.file);
    // For example, "blanks around names and value" finds [ s ] and k despite their blanks and
    // gives "a b", with the blanks and tab around the value dropped; "the default loses its
    // trailing spaces" turns "  d  " into "  d".
    EXPECT_EQ(platform().GetProfileString(c.section, c.key, c.default_value, path), c.expected);
  }
}

// One WriteProfileString call.
struct Write {
  const char* section;
  const char* key;
  const char* value;
};

// The writes are applied in order to the case's file, then the file's whole bytes must equal
// expected.
struct WriteCase {
  const char* what;
  std::optional<std::string> file;  // nullopt: no file
  std::vector<Write> writes;
  std::string expected;
};

TEST_F(PrivateProfile, WritesExactBytes) {
  const WriteCase cases[] = {
      {"new file", std::nullopt, {{"sec", "key", "value"}}, "[sec]\r\nkey=value\r\n"},
      {"the six settings into a new file",
       std::nullopt,
       {{"输入状态", "输入法", "五笔"},
        {"监听状态", "监听", "发音"},
        {"操作提示", "是否显示", "显示"},
        {"启动", "是否自动", "否"},
        {"朗读速度", "语速", "10"},
        {"发音音量", "音量大小", "10"}},
       "[输入状态]\r\n输入法=五笔\r\n[监听状态]\r\n监听=发音\r\n[操作提示]\r\n是否显示=显示\r\n"
       "[启动]\r\n是否自动=否\r\n[朗读速度]\r\n语速=10\r\n[发音音量]\r\n音量大小=10\r\n"},
      {"empty file", "", {{"s", "k", "v"}}, "[s]\r\nk=v\r\n"},
      {"a new key ends its section",
       "[s]\r\nk=v\r\n[t]\r\nx=1\r\n",
       {{"s", "k2", "2"}},
       "[s]\r\nk=v\r\nk2=2\r\n[t]\r\nx=1\r\n"},
      {"a new section ends the file", "[s]\r\nk=v\r\n", {{"t", "x", "1"}}, "[s]\r\nk=v\r\n[t]\r\nx=1\r\n"},
      {"a value is replaced where it stands",
       "[s]\r\nk=v\r\nj=w\r\n",
       {{"s", "k", "longer value"}},
       "[s]\r\nk=longer value\r\nj=w\r\n"},
      {"replacing ignores case and keeps the stored names", "[Sec]\r\nKey=v\r\n", {{"SEC", "KEY", "x"}},
       "[Sec]\r\nKey=x\r\n"},
      {"empty value", std::nullopt, {{"s", "k", ""}}, "[s]\r\nk=\r\n"},
      {"new names and the value lose their leading blanks", std::nullopt, {{" s ", " k ", "  a b  "}},
       "[s ]\r\nk =a b  \r\n"},
      {"a line end is added at the end", "[s]\r\nk=v", {{"s", "k2", "v2"}}, "[s]\r\nk=v\r\nk2=v2\r\n"},
      {"comment lines stay", "[s]\r\n;c\r\nk=v\r\n", {{"s", "k2", "w"}}, "[s]\r\n;c\r\nk=v\r\nk2=w\r\n"},
      {"the first of two keys is replaced", "[s]\r\nk=1\r\nk=2\r\n", {{"s", "k", "3"}}, "[s]\r\nk=3\r\nk=2\r\n"},
      {"a key before any section", "[s]\r\nk=v\r\n", {{"", "top", "1"}}, "top=1\r\n[s]\r\nk=v\r\n"},
      {"the same value leaves the file untouched", "[s]\nk=v  \n", {{"S", "K", "v"}}, "[s]\nk=v  \n"},
      {"GBK names, value replaced",
       std::nullopt,
       {{"输入状态", "输入法", "拼音"}, {"输入状态", "输入法", "英文"}},
       "[输入状态]\r\n输入法=英文\r\n"},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = NewFile(c.file);
    // Each write must report success. In "a new key ends its section", for example, k2=2 goes
    // after k=v and before [t].
    for (const Write& w : c.writes) EXPECT_TRUE(platform().WriteProfileString(w.section, w.key, w.value, path));
    EXPECT_EQ(Bytes(path), c.expected);
  }
}

// Values written into a new file must read back unchanged through GetProfileString, GBK ones
// included.
TEST_F(PrivateProfile, ReadsBackWhatItWrote) {
  std::string path = NewFile(std::nullopt);
  const Write writes[] = {{"输入状态", "输入法", "拼音"}, {"朗读速度", "语速", "20"}, {"启动", "是否自动", "否"}};
  for (const Write& w : writes) ASSERT_TRUE(platform().WriteProfileString(w.section, w.key, w.value, path));
  for (const Write& w : writes) EXPECT_EQ(platform().GetProfileString(w.section, w.key, "", path), w.value);
}

TEST_F(PrivateProfile, FileWithAGbkName) {
  std::string path = Path("设置.ini");
  // The write creates the file under a GBK name, with CRLF line ends.
  ASSERT_TRUE(platform().WriteProfileString("启动", "是否自动", "是", path));
  EXPECT_TRUE(platform().FileExists(path));
  EXPECT_EQ(Bytes(path), "[启动]\r\n是否自动=是\r\n");
}

TEST_F(PrivateProfile, MissingDirectory) {
  // The directory does not exist: the write fails and creates nothing, and a read gives the
  // default.
  std::string path = host_->Join(Path("missing"), "x.ini");
  EXPECT_FALSE(platform().WriteProfileString("s", "k", "v", path));
  EXPECT_FALSE(platform().FileExists(path));
  EXPECT_EQ(platform().GetProfileString("s", "k", "d", path), "d");
}

}  // namespace
}  // namespace ime::conformance
