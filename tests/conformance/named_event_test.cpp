// Named kernel events: OpenEventA finds an event only while one exists under
// exactly that name.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "platform/platform.h"
#include "tests/conformance/host.h"

namespace ime::conformance {
namespace {

// Tests named kernel events through the Host's platform. Create asks for an event that is not
// manual-reset and starts unsignalled, Open asks for all access, and both give 0 on failure. Names
// come from UniqueName, so no other run sees them. The cases cover a missing name, creating a name
// twice, case-sensitive names, GBK names and the empty name.
class NamedEvents : public ::testing::Test {
 protected:
  void SetUp() override { host_ = MakeHost(); }
  Platform& platform() { return host_->platform(); }
  KernelHandle Open(const std::string& name) { return platform().OpenEventA(kEventAllAccess, false, name); }
  KernelHandle Create(const std::string& name) { return platform().CreateEventA(false, false, name); }

  std::unique_ptr<Host> host_;
};

TEST_F(NamedEvents, MissingNameOpensNothing) {
  EXPECT_EQ(Open(host_->UniqueName("NoSuchEvent")), 0u);
}

TEST_F(NamedEvents, NameOpensOnceCreated) {
  std::string name = host_->UniqueName("Guard");
  std::string other = host_->UniqueName("Guard");
  ASSERT_EQ(Open(name), 0u);
  EXPECT_NE(Create(name), 0u);
  EXPECT_NE(Open(name), 0u);
  // Creating an existing name gives a handle to that event rather than failing.
  EXPECT_NE(Create(name), 0u);  // the existing event again
  EXPECT_EQ(Open(other), 0u);
}

TEST_F(NamedEvents, NamesAreCaseSensitive) {
  std::string name = host_->UniqueName("CaseGuard");
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_NE(Create(name), 0u);
  EXPECT_EQ(Open(lower), 0u);
}

TEST_F(NamedEvents, GbkNameOpensOnceCreated) {
  std::string name = host_->UniqueName("五笔单实例");
  ASSERT_EQ(Open(name), 0u);
  EXPECT_NE(Create(name), 0u);
  EXPECT_NE(Open(name), 0u);
}

TEST_F(NamedEvents, EmptyNameMakesAnUnnamedEvent) {
  EXPECT_NE(Create(""), 0u);
  // The empty name makes an unnamed event, so opening "" finds nothing.
  EXPECT_EQ(Open(""), 0u);
}

}  // namespace
}  // namespace ime::conformance
