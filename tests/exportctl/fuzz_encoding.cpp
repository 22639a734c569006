// libFuzzer target: the text encodings of structure.xml over any bytes a presentation may hold. Every
// result must be a text the document can hold, whose code-page reading gives the typed bytes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <pugixml.hpp>

#include "platform/CodePage.h"
#include "exportctl/StructureValues.h"

namespace sv = tavelo::structure;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The text stored as element text, saved and read back, is the same text.
void SurvivesTheDocument(const std::string& text) {
  pugi::xml_document doc;
  doc.append_child("Name").append_child(pugi::node_pcdata).set_value(text.c_str());
  struct W : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
  } w;
  doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
  pugi::xml_document back;
  Check(static_cast<bool>(back.load_buffer(w.out.data(), w.out.size(), pugi::parse_default | pugi::parse_eol | pugi::parse_ws_pcdata)));
  // A reader takes every line end, "\r\n" or "\r", as "\n".
  std::string expected;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      expected += text[i];
    } else {
      expected += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  Check(back.child("Name").text().as_string() == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data), size);
  if (typed.find('\0') != std::string::npos) return 0;  // the program's texts hold no zero character
  for (const std::string& stored : {sv::StringReplace(typed), sv::StringReplaceXML(typed), sv::EncodeForNames(typed)}) {
    SurvivesTheDocument(stored);
    for (unsigned char c : tavelo::Utf8ToCp1252(stored)) Check(c >= 0x20 || c == '\t' || c == '\n' || c == '\r');
  }
  // Text without the characters the tables simplify comes back byte for byte.
  bool plain = true;
  for (const char* special : {"\\", "'", "\x0B", "\t", "\r", "\xE2\x80", "`"}) plain = plain && typed.find(special) == std::string::npos;
  std::size_t pos = 0;
  bool wellFormed = true;
  while (pos < typed.size() && wellFormed) {
    const long cp = tavelo::DecodeUtf8(typed, pos);
    wellFormed = cp >= 0x20 || cp == '\n';
  }
  if (plain && wellFormed) Check(tavelo::Utf8ToCp1252(sv::StringReplace(typed)) == typed);
  return 0;
}
