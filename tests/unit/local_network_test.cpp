// Which peers the phone link admits, and the texts of addresses.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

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

IpNetwork Network(const std::string& address, unsigned prefix_length) { return {Parse(address), prefix_length}; }

// A phone on the link of one of the machine's addresses may connect from its
// own global or public address; a default route, a tunnel's whole space or a
// bogus length admits nobody beyond the fixed ranges.
TEST(LocalNetwork, PeersOnTheLinkOfOneOfTheMachinesAddresses) {
  const std::vector<IpNetwork> home = {
      Network("192.168.1.5", 24),
      Network("203.0.113.70", 26),  // a public IPv4 subnet
      Network("2001:db8:1:2::5", 64),
      Network("2001:db8:1:2::5", 128),
      Network("fe80::5", 64),
      Network("127.0.0.1", 8),
  };
  const struct {
    std::vector<IpNetwork> machine;
    const char* peer;
    bool admitted;
  } cases[] = {
      // The machine's links: its global IPv6 /64 and its public IPv4 /26.
      {home, "2001:db8:1:2::9", true},
      {home, "2001:db8:1:2:ffff:ffff:ffff:ffff", true},
      {home, "2001:db8:1:3::9", false},
      {home, "2001:db8:1:2::5", true},  // the machine itself
      {home, "203.0.113.64", true},
      {home, "203.0.113.127", true},
      {home, "203.0.113.63", false},
      {home, "203.0.113.128", false},
      {home, "::ffff:203.0.113.100", true},  // the same, IPv4-mapped
      {home, "::203.0.113.100", false},      // IPv4-compatible: an IPv6 address of no link here
      {home, "8.8.8.8", false},
      {home, "2a00:1450::200e", false},
      // The fixed ranges hold whatever the machine's links.
      {{}, "192.168.7.7", true},
      {{}, "fd00::1", true},
      {{}, "2001:db8:1:2::9", false},
      {{}, "203.0.113.100", false},
      // Prefix lengths inside a byte.
      {{Network("198.51.100.200", 29)}, "198.51.100.207", true},
      {{Network("198.51.100.200", 29)}, "198.51.100.208", false},
      {{Network("2001:db8:ab:cdef::1", 60)}, "2001:db8:ab:cdef::1", true},
      {{Network("2001:db8:ab:cde0::1", 60)}, "2001:db8:ab:cdef::1", true},
      {{Network("2001:db8:ab:cdf0::1", 60)}, "2001:db8:ab:cdef::1", false},
      // The family of the machine's address decides: an IPv4 /8 is no IPv6 /8.
      {{Network("44.1.2.3", 8)}, "44.200.0.1", true},
      {{Network("44.1.2.3", 8)}, "2c01::1", false},
      {{Network("2c01:203::1", 64)}, "44.1.2.3", false},
      // Default routes, tunnels' whole spaces, lengths beyond the family's bits.
      {{Network("0.0.0.0", 0)}, "8.8.8.8", false},
      {{Network("203.0.113.70", 0)}, "8.8.8.8", false},
      {{Network("203.0.113.70", 7)}, "202.0.0.1", false},
      {{Network("::", 0)}, "2a00:1450::200e", false},
      {{Network("2001:db8:1:2::5", 0)}, "2a00:1450::200e", false},
      {{Network("2001:0:4137:9e76::5", 32)}, "2001:0:9d38:6abd::1", false},  // Teredo's 2001::/32
      {{Network("2002:cb00:7146::1", 16)}, "2002:801:101::1", false},        // 6to4's 2002::/16
      {{Network("2001:db8:1::5", 47)}, "2001:db8:1::9", false},
      {{Network("2001:db8:1::5", 48)}, "2001:db8:1:ffff::9", true},
      {{Network("203.0.113.70", 33)}, "203.0.113.70", false},
      {{Network("2001:db8:1:2::5", 129)}, "2001:db8:1:2::5", false},
      // The machine's address must name an interface: multicast, unspecified,
      // broadcast and reserved ones say nothing of a link.
      {{Network("224.0.0.1", 8)}, "224.1.2.3", false},
      {{Network("255.255.255.255", 8)}, "255.1.2.3", false},
      {{Network("240.0.0.1", 8)}, "240.1.2.3", false},
      {{Network("0.1.2.3", 8)}, "0.5.6.7", false},
      {{Network("ff02::1", 64)}, "ff02::2", false},
      {{Network("::", 64)}, "::7", false},
  };
  for (const auto& c : cases) {
    std::string machine;
    for (const IpNetwork& n : c.machine) {
      machine += IpAddressText(n.address) + "/" + std::to_string(n.prefix_length) + " ";
    }
    EXPECT_EQ(IsAdmittedPeer(Parse(c.peer), c.machine), c.admitted) << c.peer << " with " << machine;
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
