/*
 * Checks the MD5 digest against the RFC 1321 test vectors, and checks that feeding input in pieces
 * gives the same digest. It also checks that Final leaves the object ready for a new message. The
 * MD5-based crypt is compared with known "$1$" hashes, covering how the salt is taken from the
 * setting. Calls from several threads must give the single-thread results.
 */
#include "app/Md5.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace tavelo {
namespace {

struct DigestCase {
  const char* input;
  const char* hex;
};

// RFC 1321, appendix A.5.
const DigestCase kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5Test, Rfc1321Vectors) {
  for (const auto& c : kRfc1321) EXPECT_EQ(Md5Hex(Md5Of(c.input)), c.hex) << '"' << c.input << '"';
}

TEST(Md5Test, PiecewiseUpdatesGiveTheSameDigestAndFinalStartsAfresh) {
  const std::string text = kRfc1321[6].input;
  Md5 md5;
  // 7-byte pieces of the 80-byte input cross the 64-byte block boundary, and the last piece is 3
  // bytes (80 = 11 × 7 + 3).
  for (std::size_t i = 0; i < text.size(); i += 7) md5.Update(text.data() + i, std::min<std::size_t>(7, text.size() - i));
  EXPECT_EQ(Md5Hex(md5.Final()), kRfc1321[6].hex);
  // After Final the same object hashes "abc" as a fresh message.
  md5.Update("abc", 3);
  EXPECT_EQ(Md5Hex(md5.Final()), "900150983cd24fb0d6963f7d28e17f72");
}

// The setting may be a bare salt or a full "$1$salt$hash"; the salt is cut at 8 characters
// ("saltstringlonger" gives "saltstri") or at the next '$', and any hash part is ignored.
struct CryptCase {
  std::string password;
  std::string setting;
  const char* expected;  // nullptr: no hash
};

// Expected values from `openssl passwd -1 -salt SALT PASSWORD`.
const CryptCase kCrypt[] = {
    {"password", "saltstri", "$1$saltstri$qQY4WxjABChYG1ccLpfkz/"},
    {"password", "$1$saltstri$qQY4WxjABChYG1ccLpfkz/", "$1$saltstri$qQY4WxjABChYG1ccLpfkz/"},
    {"password", "$1$saltstringlonger", "$1$saltstri$qQY4WxjABChYG1ccLpfkz/"},
    {"", "$1$abc$", "$1$abc$Or2rbeUYTvt12aiVzMuS/."},
    {"Hello world!", "12345678", "$1$12345678$2PB9bKzcmmTSPe9wORyDk/"},
    {"p\xC3\xA4ssw\xC3\xB6rd", "$1$x$whatever", "$1$x$JCGkBY00FL7KZ2Wf1VmLX."},
    {std::string("pass\0word", 9), "abc", nullptr},
};

TEST(Md5Test, Md5CryptMatchesKnownHashes) {
  for (const auto& c : kCrypt) {
    const auto hash = Md5Crypt(c.password, c.setting);
    if (c.expected) {
      ASSERT_TRUE(hash.has_value()) << c.setting;
      EXPECT_EQ(*hash, c.expected) << c.setting;
    } else {
      EXPECT_FALSE(hash.has_value()) << c.setting;
    }
  }
}

// Each of four threads writes only its own result slot; the results must equal the single-thread
// values, which calls sharing working state would spoil.
TEST(Md5Test, Md5CryptResultsAreValuesSafeAcrossThreads) {
  std::vector<std::thread> threads;
  std::vector<std::string> results(4);
  for (std::size_t t = 0; t < results.size(); ++t)
    threads.emplace_back([&, t] {
      // Odd threads use case 4 and even threads case 0, so two different inputs run side by side.
      const auto& c = kCrypt[t % 2 ? 4 : 0];
      for (int i = 0; i < 5; ++i) results[t] = Md5Crypt(c.password, c.setting).value_or("");
    });
  for (auto& t : threads) t.join();
  for (std::size_t t = 0; t < results.size(); ++t) EXPECT_EQ(results[t], kCrypt[t % 2 ? 4 : 0].expected);
}

}  // namespace
}  // namespace tavelo
