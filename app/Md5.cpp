/*
 * Computes MD5 through OpenSSL's EVP interface, with a private Context holding the EVP context.
 * Final resets the object with Init so it can be reused. Md5Of hashes a string in one call, Md5Hex
 * turns a digest into lower-case hex, and Md5Crypt builds the "$1$" hash through crypt_r.
 */
#include "Md5.h"

#include <crypt.h>
#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <stdexcept>

namespace tavelo {

struct Md5::Context {
  EVP_MD_CTX* evp = nullptr;
};

Md5::Md5() : ctx_(new Context) {
  ctx_->evp = EVP_MD_CTX_new();
  // The destructor does not run for an object whose constructor throws, so the Context is freed
  // here.
  if (!ctx_->evp) {
    delete ctx_;
    throw std::bad_alloc();
  }
  Init();
}

Md5::~Md5() {
  EVP_MD_CTX_free(ctx_->evp);
  delete ctx_;
}

void Md5::Init() {
  if (EVP_DigestInit_ex(ctx_->evp, EVP_md5(), nullptr) != 1) throw std::runtime_error("MD5 is not available");
}

void Md5::Update(const void* data, std::size_t length) {
  // Zero-length input never reaches EVP, so a null pointer with length 0 is allowed.
  if (length != 0 && EVP_DigestUpdate(ctx_->evp, data, length) != 1) throw std::runtime_error("MD5 update failed");
}

Md5Digest Md5::Final() {
  Md5Digest digest{};
  unsigned int size = 0;
  // The size check makes sure all 16 bytes were written.
  if (EVP_DigestFinal_ex(ctx_->evp, digest.data(), &size) != 1 || size != digest.size())
    throw std::runtime_error("MD5 finish failed");
  Init();
  return digest;
}

Md5Digest Md5Of(std::string_view bytes) {
  Md5 md5;
  md5.Update(bytes.data(), bytes.size());
  return md5.Final();
}

std::string Md5Hex(const Md5Digest& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    // The high nibble comes first: the byte 0xa5 gives "a5".
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

std::optional<std::string> Md5Crypt(std::string_view password, std::string_view setting) {
  static constexpr std::string_view kMagic = "$1$";
  // A NUL would cut the C string and hash a shorter password, so it is refused.
  if (password.find('\0') != std::string_view::npos) return std::nullopt;
  if (setting.starts_with(kMagic)) setting.remove_prefix(kMagic.size());
  // The salt runs to the first "$" or the end: "$1$abc$xyz" gives "abc".
  std::string_view salt = setting.substr(0, setting.find('$'));
  if (salt.size() > 8) salt = salt.substr(0, 8);

  const std::string key(password);
  const std::string prefix = std::string(kMagic) + std::string(salt);
  // crypt_data is large; on the heap, and wiped afterwards since it holds the intermediate digest.
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  std::optional<std::string> result;
  // crypt_r reports a failure with null or with a string starting with "*"; both give no value.
  if (const char* hash = crypt_r(key.c_str(), prefix.c_str(), data.get()); hash && hash[0] != '*')
    result = hash;
  explicit_bzero(data.get(), sizeof(crypt_data));
  return result;
}

}  // namespace tavelo
