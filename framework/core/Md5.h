#pragma once
// MD5 (RFC 1321) of a byte string. For checksums and cache keys only, never for secrets.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace Korvi {

std::array<std::uint8_t, 16> Md5Digest(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace Korvi
