// Whole files, the hidden attribute and starting a program.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

// Every test gets a fresh host and that host's temporary directory. Path joins a name onto that
// directory through the host's Join, so tests never build separators themselves.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = MakeHost();
    directory_ = host_->TempDirectory();
  }
  Platform& platform() { return host_->platform(); }
  std::string Path(const std::string& name) { return host_->Join(directory_, name); }
  // Fails the test unless the read reports FileRead::Read, naming the path in the message. It
  // still returns whatever content holds, which stays empty if the read did not fill it.
  std::string Read(const std::string& path) {
    std::string content;
    EXPECT_EQ(platform().ReadWholeFile(path, content), FileRead::Read) << path;
    return content;
  }

  std::unique_ptr<Host> host_;
  std::string directory_;
};

// Setting the hidden attribute must not stop later writes. Each write must truncate, so a shorter
// or empty content leaves no trace of the longer one before it.
TEST_F(Files, WholeFilesAreReplacedAlsoWhenHidden) {
  const std::string path = Path("\xCA\xC7\xB7\xF1.txt");  // a GBK name
  EXPECT_FALSE(platform().FileExists(path));
  std::string content = "stale";
  EXPECT_EQ(platform().ReadWholeFile(path, content), FileRead::Missing);
  // Marking a path hidden fails while no file exists there.
  EXPECT_FALSE(platform().SetFileHidden(path));  // no file yet

  ASSERT_TRUE(platform().WriteWholeFile(path, "a longer first content"));
  EXPECT_TRUE(platform().FileExists(path));
  ASSERT_TRUE(platform().SetFileHidden(path));
  EXPECT_TRUE(platform().FileExists(path));
  // A shorter write replaces the whole content of the hidden file.
  ASSERT_TRUE(platform().WriteWholeFile(path, std::string("\xD3\xEF\0x", 4)));
  EXPECT_EQ(Read(path), std::string("\xD3\xEF\0x", 4));
  ASSERT_TRUE(platform().WriteWholeFile(path, ""));
  EXPECT_EQ(Read(path), "");
}

// What is there and cannot be read is never taken for a missing file: a caller
// that writes a file anew from what it read must be able to leave it alone.
TEST_F(Files, AReadTellsAMissingFileFromOneThatIsThereAndCannotBeRead) {
  const std::string held = Path("\xCE\xE5\xB1\xCA.CK");  // a GBK name
  ASSERT_TRUE(platform().WriteWholeFile(held, "\r\nabcd \xD4\xC6"));
  // The host makes this file present but unreadable until AllowReading is called below.
  host_->DenyReading(held);
  struct Case {
    const char* what;
    std::string path;
    FileRead expected;
  };
  // A missing file and a missing directory must both report Missing, while a directory and a
  // denied file both report Unreadable. In every case content must keep its earlier value.
  for (const Case& c : {Case{"no such file", Path("no such file.CK"), FileRead::Missing},
                        Case{"in a missing directory", host_->Join(Path("missing"), "f.CK"), FileRead::Missing},
                        Case{"a directory of that name", directory_, FileRead::Unreadable},
                        Case{"a file whose reading is denied", held, FileRead::Unreadable}}) {
    std::string content = "as it was";
    EXPECT_EQ(platform().ReadWholeFile(c.path, content), c.expected) << c.what;
    EXPECT_EQ(content, "as it was") << c.what;
  }
  EXPECT_TRUE(platform().FileExists(held));
  // Copying from a file that cannot be read fails and creates no target.
  EXPECT_FALSE(platform().CopyFileTo(held, Path("copy.CK")));
  EXPECT_FALSE(platform().FileExists(Path("copy.CK")));
  host_->AllowReading(held);
  // Once reading is allowed again, the original bytes come back, so the denied reads changed
  // nothing.
  EXPECT_EQ(Read(held), "\r\nabcd \xD4\xC6");
}

TEST_F(Files, NoFileInAMissingDirectory) {
  const std::string path = host_->Join(Path("missing"), "f.txt");
  EXPECT_FALSE(platform().WriteWholeFile(path, "x"));
  EXPECT_FALSE(platform().FileExists(path));
  // FileExists counts only files, so it is false for an existing directory.
  EXPECT_FALSE(platform().FileExists(directory_));  // a directory is no file
}

TEST_F(Files, AMissingProgramIsNotStarted) {
  EXPECT_FALSE(platform().RunProgram(Path("no such program.exe")));
}

TEST_F(Files, AReplacedFileHoldsTheNewContentAndNoTemporaryFileIsLeft) {
  const std::string path = Path("\xCE\xE5\xB1\xCA.CK");  // a GBK name
  // Contents are written from longer to shorter to empty, so each replace must drop everything
  // that was there before. After each one no file named with the ".new" suffix may remain.
  for (const std::string& content : {std::string("\r\nabcd \xD4\xC6\r\n \r\n "), std::string("x"), std::string()}) {
    ASSERT_TRUE(platform().ReplaceWholeFile(path, content));
    EXPECT_EQ(Read(path), content);
    EXPECT_FALSE(platform().FileExists(path + ".new"));
  }
}

TEST_F(Files, AReplaceThatCannotWriteLeavesNoFile) {
  const std::string path = host_->Join(Path("missing"), "f.CK");
  // The target directory does not exist, so the replace fails and leaves neither the file nor a
  // ".new" file.
  EXPECT_FALSE(platform().ReplaceWholeFile(path, "x"));
  EXPECT_FALSE(platform().FileExists(path));
  EXPECT_FALSE(platform().FileExists(path + ".new"));
}

// The copy must overwrite a longer earlier target completely and leave the source as it was.
// Removing a file that is already gone returns false.
TEST_F(Files, FilesAreCopiedOverEarlierCopiesAndDeleted) {
  const std::string from = Path("a.CK");
  const std::string to = Path("a.txt");
  EXPECT_FALSE(platform().CopyFileTo(from, to));  // nothing to copy
  EXPECT_FALSE(platform().FileExists(to));
  ASSERT_TRUE(platform().WriteWholeFile(from, std::string("\r\n\0\xFF", 4)));
  ASSERT_TRUE(platform().WriteWholeFile(to, "an earlier, longer copy"));
  ASSERT_TRUE(platform().CopyFileTo(from, to));
  EXPECT_EQ(Read(to), std::string("\r\n\0\xFF", 4));
  EXPECT_EQ(Read(from), std::string("\r\n\0\xFF", 4));
  EXPECT_TRUE(platform().RemoveFile(to));
  EXPECT_FALSE(platform().FileExists(to));
  EXPECT_FALSE(platform().RemoveFile(to));  // already gone
  EXPECT_TRUE(platform().FileExists(from));
}

// Opening a document that does not exist reports failure.
TEST_F(Files, AMissingDocumentIsNotOpened) {
  EXPECT_FALSE(platform().OpenDocument(Path("no such document.txt")));
}

}  // namespace
}  // namespace ime::conformance
