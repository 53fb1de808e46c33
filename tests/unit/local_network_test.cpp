// Which peers the phone link admits, and the texts of addresses.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "phone/local_network.h"
#include "platform/ip_address.h"

namespace ime::testing {
namespace {

IpAddress Parse(const std::string& text) {
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(&v4);
    return IpAddress::Ipv4(b[0], b[1], b[2], b[3]);
  }
  std::uint8_t v6[16];
  if (inet_pton(AF_INET6, text.c_str(), v6) != 1) throw std::invalid_argument("no address: " + text);
  return IpAddress::Ipv6(v6);
}

TEST(LocalNetwork, AddressesThatMayUseThePhoneLink) {
  const struct {
    const char* address;
    bool local;
  } cases[] = {
      {"127.0.0.1", true},         {"127.255.255.254", true},  {"10.0.0.1", true},
      {"10.255.255.255", true},    {"172.16.0.1", true},       {"172.31.255.255", true},
      {"172.15.255.255", false},   {"172.32.0.0", false},      {"192.168.0.1", true},
      {"192.168.255.255", true},   {"192.167.255.255", false}, {"192.169.0.0", false},
      {"169.254.0.1", true},       {"169.253.255.255", false}, {"169.255.0.0", false},
      {"11.0.0.1", false},         {"9.255.255.255", false},   {"8.8.8.8", false},
      {"0.0.0.0", false},          {"255.255.255.255", false}, {"224.0.0.1", false},
      {"100.64.0.1", false},       {"128.0.0.1", false},
      {"::1", true},               {"::", false},              {"::2", false},
      {"fe80::1", true},           {"febf:ffff::1", true},     {"fec0::1", false},
      {"fe7f::1", false},          {"fc00::1", true},          {"fdff:ffff::1", true},
      {"fe00::1", false},          {"fbff::1", false},         {"2001:db8::1", false},
      {"2a00:1450::200e", false},  {"ff02::1", false},
      {"::ffff:192.168.1.20", true}, {"::ffff:10.1.2.3", true}, {"::ffff:127.0.0.1", true},
      {"::ffff:172.20.0.1", true},  {"::ffff:169.254.9.9", true}, {"::ffff:8.8.8.8", false},
      {"::ffff:172.32.0.1", false},
      // Other forms that carry an IPv4 address are not the mapped form.
      {"::192.168.1.1", false},    {"::10.0.0.1", false},      {"64:ff9b::192.168.1.1", false},
      {"2002:c0a8:101::1", false}, {"::ffff:0:192.168.1.1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsLocalNetworkPeer(Parse(c.address)), c.local) << c.address;
  }
}

TEST(IpAddressText, CanonicalTexts) {
  const struct {
    const char* address;
    const char* text;
  } cases[] = {
      {"192.0.2.10", "192.0.2.10"},
      {"::ffff:192.0.2.10", "192.0.2.10"},
      {"::1", "::1"},
      {"::", "::"},
      {"2001:0db8:0000:0000:0000:0000:0000:0001", "2001:db8::1"},
      {"2001:db8:0:1:0:0:0:1", "2001:db8:0:1::1"},      // the longer run
      {"2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},    // the first of equal runs
      {"2001:db8:1:2:3:4:0:5", "2001:db8:1:2:3:4:0:5"},  // one zero group stays
      {"FE80::ABCD", "fe80::abcd"},
      {"1:2:3:4:5:6:7::", "1:2:3:4:5:6:7:0"},
  };
  for (const auto& c : cases) EXPECT_EQ(IpAddressText(Parse(c.address)), c.text) << c.address;
  EXPECT_EQ(ClientAddressText(Parse("10.0.0.7"), 50123), "10.0.0.7:50123");
  EXPECT_EQ(ClientAddressText(Parse("fe80::1"), 7), "[fe80::1]:7");
}

}  // namespace
}  // namespace ime::testing
