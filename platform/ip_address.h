// IP addresses as both backends hand them to the system, and their texts.
// An IPv4 address is held in its IPv4-mapped IPv6 form (::ffff:a.b.c.d), so one
// type serves both families.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ime {

struct IpAddress {
  std::array<std::uint8_t, 16> bytes{};  // network order

  static IpAddress Ipv4(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    IpAddress address;
    address.bytes[10] = 0xFF;
    address.bytes[11] = 0xFF;
    address.bytes[12] = a;
    address.bytes[13] = b;
    address.bytes[14] = c;
    address.bytes[15] = d;
    return address;
  }
  static IpAddress Ipv6(const std::uint8_t (&sixteen)[16]) {
    IpAddress address;
    for (int i = 0; i < 16; ++i) address.bytes[i] = sixteen[i];
    return address;
  }
  // An IPv4 address (or an IPv6 one in the IPv4-mapped form).
  bool IsIpv4() const {
    for (int i = 0; i < 10; ++i) {
      if (bytes[i] != 0) return false;
    }
    return bytes[10] == 0xFF && bytes[11] == 0xFF;
  }
  bool operator==(const IpAddress&) const = default;
};

// 127.0.0.0/8 and ::1: this machine.
inline bool IsLoopbackAddress(const IpAddress& address) {
  if (address.IsIpv4()) return address.bytes[12] == 127;
  for (int i = 0; i < 15; ++i) {
    if (address.bytes[i] != 0) return false;
  }
  return address.bytes[15] == 1;
}

// fe80::/10: an IPv6 address that only means something on one link.
inline bool IsIpv6LinkLocal(const IpAddress& address) {
  return address.bytes[0] == 0xFE && (address.bytes[1] & 0xC0) == 0x80;
}

// The bits of the address that count in a prefix length: 32 for IPv4, 128 for IPv6.
inline unsigned AddressBits(const IpAddress& address) { return address.IsIpv4() ? 32 : 128; }

// Whether `address` lies in the prefix `prefix`/`prefix_length`: both of one
// family, and their first `prefix_length` bits (counted in that family's own
// address, so at most 32 for IPv4) alike. False for a length beyond the family's bits.
inline bool InPrefix(const IpAddress& address, const IpAddress& prefix, unsigned prefix_length) {
  if (address.IsIpv4() != prefix.IsIpv4() || prefix_length > AddressBits(prefix)) return false;
  unsigned bit = 128 - AddressBits(prefix);  // an IPv4 address starts after the mapped form's 96 bits
  const unsigned end = bit + prefix_length;
  for (; bit + 8 <= end; bit += 8) {
    if (address.bytes[bit / 8] != prefix.bytes[bit / 8]) return false;
  }
  if (bit == end) return true;
  const std::uint8_t mask = static_cast<std::uint8_t>(0xFF00 >> (end - bit));
  return ((address.bytes[bit / 8] ^ prefix.bytes[bit / 8]) & mask) == 0;
}

// One of this machine's own addresses with the length of the prefix that its
// link shares (the IPv4 mask, the IPv6 on-link prefix): 192.168.1.5/24,
// 2001:db8:1::5/64. The length counts bits of the family's own address.
struct IpNetwork {
  IpAddress address;
  unsigned prefix_length = 0;
  bool operator==(const IpNetwork&) const = default;
};

// "192.0.2.10" for IPv4 (and the mapped form); IPv6 in its canonical text:
// lower-case hexadecimal groups without leading zeros, the longest run of two
// or more zero groups (the first of equal ones) written "::".
inline std::string IpAddressText(const IpAddress& address) {
  char text[48];
  if (address.IsIpv4()) {
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address.bytes[12], address.bytes[13], address.bytes[14],
                  address.bytes[15]);
    return text;
  }
  unsigned groups[8];
  for (int i = 0; i < 8; ++i) groups[i] = (address.bytes[2 * i] << 8) | address.bytes[2 * i + 1];
  int best_start = -1, best_length = 1;
  for (int i = 0; i < 8;) {
    if (groups[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && groups[j] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j;
  }
  std::string out;
  for (int i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += "::";
      i += best_length - 1;
      continue;
    }
    if (!out.empty() && out.back() != ':') out += ':';
    std::snprintf(text, sizeof text, "%x", groups[i]);
    out += text;
  }
  return out;
}

// The text that names a client: "192.0.2.10:50123", "[2001:db8::1]:50123".
inline std::string ClientAddressText(const IpAddress& address, unsigned port) {
  const std::string host = IpAddressText(address);
  return (address.IsIpv4() ? host : "[" + host + "]") + ":" + std::to_string(port);
}

}  // namespace ime
