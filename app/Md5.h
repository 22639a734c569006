// MD5 digest (through libcrypto) and the "$1$" MD5-crypt password hash (through libcrypt).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

using Md5Digest = std::array<std::uint8_t, 16>;

// Initialise on construction, Update with bytes, Final gives the digest and starts afresh.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Init();
  void Update(const void* data, std::size_t length);
  Md5Digest Final();

 private:
  struct Context;
  Context* ctx_;
};

Md5Digest Md5Of(std::string_view bytes);
std::string Md5Hex(const Md5Digest& digest);

// The "$1$" hash: setting is "$1$salt$..." or the bare salt (at most 8 characters up to a "$").
// No value when the password holds a NUL or the salt has characters the scheme does not allow.
std::optional<std::string> Md5Crypt(std::string_view password, std::string_view setting);

}  // namespace tavelo
