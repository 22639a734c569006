// What the preview page tells the program, read back from the forms the page writes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/PreviewMessage.h"

namespace {

TEST(PreviewMessage, ReadsWhatThePageSends) {
  using K = PreviewMessage::Kind;
  // Each case gives a page string, whether ReadPreviewMessage should accept it, and the fields
  // expected when it does; kind, command and args are ignored for refused strings.
  struct Case {
    const char* text;
    bool read;
    K kind;
    const char* command;
    const char* args;
  };
  // Arguments are percent-decoded, so "%20" becomes a space and "%C3%A9" stays as its two UTF-8
  // bytes; a wrong case, a trailing "&" after ready, a missing or extra field, or a bad or cut-off
  // escape is refused.
  const Case cases[] = {
      {"ready", true, K::Ready, "", ""},
      {"fscommand&setConvertedTavelo&3", true, K::FSCommand, "setConvertedTavelo", "3"},
      {"fscommand&msg&Hello%20world%26more%3A%0A%C3%A9", true, K::FSCommand, "msg", "Hello world&more:\n\xC3\xA9"},
      {"fscommand&msg&", true, K::FSCommand, "msg", ""},
      {"fscommand&&", true, K::FSCommand, "", ""},
      {"", false, K::Ready, "", ""},
      {"ready&", false, K::Ready, "", ""},
      {"Ready", false, K::Ready, "", ""},
      {"fscommand&msg", false, K::Ready, "", ""},
      {"fscommand&msg&a&b", false, K::Ready, "", ""},
      {"fscommand&%zz&x", false, K::Ready, "", ""},
      {"fscommand&msg&%4", false, K::Ready, "", ""},
      {"[\"msg\",\"x\"]", false, K::Ready, "", ""},
  };
  for (const Case& c : cases) {
    const std::optional<PreviewMessage> m = ReadPreviewMessage(c.text);
    // ASSERT ends the test at the first wrong acceptance, so an empty optional is never read
    // below.
    ASSERT_EQ(m.has_value(), c.read) << c.text;
    if (!m) continue;
    EXPECT_EQ(m->kind, c.kind) << c.text;
    EXPECT_EQ(m->command, c.command) << c.text;
    EXPECT_EQ(m->args, c.args) << c.text;
  }
}

}  // namespace
