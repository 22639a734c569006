/*
 * Turns the movie header and each tag into readable text on the stream given at construction: a
 * blank line and a bracketed label, then one "Name: value" line per field. The handler overrides
 * in the header route each class in TAVELO_SWF_TAG_CLASSES to its Print overload. Tags of other
 * classes go to PrintAny, and tags kept raw go to Print(FlashTagRaw). Shared helpers (Label,
 * Shape, StreamHead, Character, Lossless, Assets) give related kinds one layout. The sprite
 * printer re-enters the handler's look-only dispatch for each inner tag, so nested tags print
 * through the same overloads as top-level ones.
 */
#include "swf/FlashTagDump.h"

#include <charconv>
#include <string>

#include "swf/FlashTagCodes.h"

namespace {

// Shortest decimal form, never in the locale's.
std::string Decimal(double value) {
  // std::to_chars with no format gives the shortest text that reads back to the same double,
  // always with '.' as separator; 64 chars leave room for any such form, so result.ptr marks its
  // end.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// 16.16 fixed point: upper is the signed whole part and lower the fraction in 65536ths, so upper 1
// and lower 32768 give 1 + 0.5, printed "1.5"; the int16_t cast turns upper 0xFFFF into -1 first.
std::string Fixed16(const FlashFixed& f) { return Decimal(static_cast<int16_t>(f.upper) + f.lower / 65536.0); }
// 8.8 fixed point: upper 24 and lower 128 give 24 + 0.5, printed "24.5"; the int8_t cast makes an
// upper of 0xFF count as -1.
std::string Fixed8(const FlashFixed8& f) { return Decimal(static_cast<int8_t>(f.upper) + f.lower / 256.0); }
const char* TrueFalse(bool b) { return b ? "true" : "false"; }

}  // namespace

// Every block starts here; the leading newline leaves a blank line between tags.
std::ostream& FlashTagDumper::Label(const char* label) { return out << "\n" << label << "\n"; }

std::ostream& FlashTagDumper::Print(const FlashHeader& h) {
  Label("<FLASH FILE HEADER>");
  // The int() cast prints the version as a number; an 8-bit value streamed as it is would come out
  // as a character.
  out << "File Version: " << int(h.GetVersion()) << "\n";
  // Only the right and bottom edges of the frame rectangle are printed, x2 and y2.
  out << "Frame Size (x): " << h.GetFrameSize().x2 << "\n";
  out << "Frame Size (y): " << h.GetFrameSize().y2 << "\n";
  out << "Frame Rate: " << Fixed8(h.GetFrameRate()) << "\n";
  out << "Frame Count: " << h.GetFrameCount() << "\n";
  out << "File Length: " << h.GetFileLength() << "\n";
  // The compressed line appears only for version 6 and above; earlier headers print no such line.
  if (h.GetVersion() >= 6) out << "Compressed Movie: " << (h.IsCompressed() ? 1 : 0) << "\n";
  return out;
}

// Uses rawCode, which FlashTagRaw::Read or the two-argument constructor sets, and the byte count
// of the kept body as the length.
std::ostream& FlashTagDumper::Print(const FlashTagRaw& tag) {
  Label("<UNKNOWN TAG>");
  out << "ID: " << tag.rawCode << "\n";
  // The name line is left out when FlashTagName has no name for the code.
  if (const char* name = FlashTagName(tag.rawCode)) out << "Name: " << name << "\n";
  return out << "Length: " << tag.body.size() << "\n";
}

std::ostream& FlashTagDumper::PrintAny(const FlashTag& tag) {
  // A raw tag goes to its own printer so its stored rawCode is shown; any other tag here has no
  // printer and is shown by GetTagID and GetBodyLength under the same label.
  if (auto* raw = dynamic_cast<const FlashTagRaw*>(&tag)) return Print(*raw);
  Label("<UNKNOWN TAG>");
  out << "ID: " << tag.GetTagID() << "\n";
  if (const char* name = FlashTagName(tag.GetTagID())) out << "Name: " << name << "\n";
  return out << "Length: " << tag.GetBodyLength() << "\n";
}

// Tags without fields print their label alone.
std::ostream& FlashTagDumper::Print(const FlashTagEnd&) { return Label("<FlashTagEnd>"); }
std::ostream& FlashTagDumper::Print(const FlashTagShowFrame&) { return Label("<FlashTagShowFrame>"); }

std::ostream& FlashTagDumper::Print(const FreeCharacter& tag) {
  Label("<FreeCharacter>");
  return out << "ID:" << tag.characterId << "\n";
}

std::ostream& FlashTagDumper::Print(const PlaceObject& tag) {
  Label("<PlaceObject>");
  out << "Character ID: " << tag.characterId << "\n";
  out << "Depth: " << tag.depth << "\n";
  // The matrix lines follow, indented by Print(FlashMatrix); for PlaceObject only the presence of
  // a color transform is shown, not its terms.
  out << "Matrix: \n";
  Print(tag.matrix);
  return out << "HasColorTransform: " << TrueFalse(tag.hasColorTransform) << "\n";
}

std::ostream& FlashTagDumper::Print(const RemoveObject& tag) {
  Label("<RemoveObject>");
  out << "Character ID: " << tag.characterId << "\n";
  return out << "Depth: " << tag.depth << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagBackgroundColor& tag) {
  Label("<FlashTagBackgroundColor>");
  return out << "RGB: " << int(tag.r) << ", " << int(tag.g) << ", " << int(tag.b) << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagDoAction& tag) {
  Label("<FlashTagDoAction>");
  return out << "Num Actions: " << tag.GetActions().size() << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagProtect& tag) {
  Label("<FlashTagProtect>");
  if (tag.hasText) out << "Password (Encrypted): " << tag.text << "\n";
  return out;
}

std::ostream& FlashTagDumper::Print(const FlashTagEnableDebugger& tag) {
  Label("<FlashTagEnableDebugger>");
  if (tag.hasText) out << "Password: " << tag.text << "\n";
  return out;
}

std::ostream& FlashTagDumper::Print(const FlashTagDefineBitsPtr& tag) {
  Label("<FlashTagDefineBitsPtr>");
  return out << "Ptr: " << tag.pointer << "\n";
}

std::ostream& FlashTagDumper::Print(const PlaceObject2& tag) {
  Label("<PlaceObject2>");
  out << "Depth: " << tag.depth << "\n";
  // Each optional field prints true or false, and a present one adds its value in brackets, as in
  // "HasCharID: true [5]".
  if (tag.hasCharacter) {
    out << "HasCharID: true [" << tag.characterId << "]\n";
  } else {
    out << "HasCharID: false\n";
  }
  out << "HasMatrix: " << TrueFalse(tag.hasMatrix) << "\n";
  if (tag.hasMatrix) Print(tag.matrix);
  out << "HasColorTransform: " << TrueFalse(tag.hasColorTransform) << "\n";
  // PlaceObject2's transform carries alpha, so the Rgba form prints four terms per line.
  if (tag.hasColorTransform) Print(tag.colorTransform, FlashColorForm::Rgba);
  out << "HasMove: " << TrueFalse(tag.move) << "\n";
  if (tag.hasRatio) {
    out << "HasRatio: true [" << tag.ratio << "]\n";
  } else {
    out << "HasRatio: false\n";
  }
  if (tag.hasName) {
    out << "HasName: true [" << tag.name << "]\n";
  } else {
    out << "HasName: false\n";
  }
  if (tag.hasClipDepth) return out << "HasClipDepth: true [" << tag.clipDepth << "]\n";
  return out << "HasClipDepth: false\n";
}

std::ostream& FlashTagDumper::Print(const RemoveObject2& tag) {
  Label("<RemoveObject2>");
  return out << "Depth: " << tag.depth << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagLabelFrame& tag) {
  // Writes its label by hand instead of through Label, so the anchor marker can follow on the same
  // line.
  out << "\n<FlashTagLabelFrame>";
  if (tag.IsAnchor()) out << "\t>> ANCHOR <<";
  out << "\n";
  return out << "Label: " << tag.GetLabel() << "\n";
}

std::ostream& FlashTagDumper::Assets(const FlashTagExportAssets& tag) {
  // Asset i is printed as Names()[i] together with Ids()[i], the name and id at the same index.
  for (size_t i = 0; i < tag.Names().size(); ++i) {
    out << "Asset " << i << " (name): " << tag.Names()[i] << "\n";
    out << "Asset " << i << " (id):   " << tag.Ids()[i] << "\n";
  }
  return out;
}

std::ostream& FlashTagDumper::Print(const FlashTagExportAssets& tag) {
  Label("<FlashTagExportAssets>");
  return Assets(tag);
}

std::ostream& FlashTagDumper::Print(const FlashTagImportAssets& tag) {
  Label("<FlashTagImportAssets>");
  out << "SWF Url: " << tag.GetURL() << "\n";
  // ImportAssets is passed as an ExportAssets, whose name and id lists it shares, after its source
  // URL line.
  return Assets(tag);
}

std::ostream& FlashTagDumper::Print(const FlashMatrix& m) {
  // Rotate and scale lines appear only when their flags are set and go through Fixed16; the
  // translation is always printed, as stored.
  if (m.hasRotate) out << "  Rotate:    " << Fixed16(m.skew0) << ", " << Fixed16(m.skew1) << "\n";
  if (m.hasScale) out << "  Scale:     " << Fixed16(m.scaleX) << ", " << Fixed16(m.scaleY) << "\n";
  return out << "  Translate: " << m.translateX << ", " << m.translateY << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashColorTransform& c, FlashColorForm form) {
  // With Rgb the alpha term is left out and the labels read AddRGB and MultRGB; the add terms
  // always come before the multiply terms.
  const bool alpha = form == FlashColorForm::Rgba;
  auto terms = [&](const char* rgba, const char* rgb, const FlashRGBA& t) {
    out << (alpha ? rgba : rgb) << t.r << ", " << t.g << ", " << t.b;
    if (alpha) out << ", " << t.a;
    out << "\n";
  };
  if (c.hasAdd) terms("  AddRGBA:  ", "  AddRGB:   ", c.add);
  if (c.hasMult) terms("  MultRGBA:  ", "  MultRGB:   ", c.mult);
  return out;
}

std::ostream& FlashTagDumper::Print(const FlashRect& r) {
  return out << " [RECT] (" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << ")\n";
}

std::ostream& FlashTagDumper::Shape(const char* label, const FlashTagDefineShapeBase& tag) {
  Label(label);
  out << "ID:" << tag.GetCharacterId() << "\n";
  // Two rectangles are printed: first one computed from the shape records by ComputeShapeBounds,
  // then the bounds stored in the tag, so any mismatch between them shows in the dump.
  Print(ComputeShapeBounds(tag.shape.shape));
  return Print(tag.bounds);
}

std::ostream& FlashTagDumper::Print(const FlashTagDefineShape1& tag) { return Shape("<FlashTagDefineShape1>", tag); }
std::ostream& FlashTagDumper::Print(const FlashTagDefineShape2& tag) { return Shape("<FlashTagDefineShape2>", tag); }
std::ostream& FlashTagDumper::Print(const FlashTagDefineShape3& tag) { return Shape("<FlashTagDefineShape3>", tag); }
std::ostream& FlashTagDumper::Print(const FlashTagDefineButton&) { return Label("<FlashTagDefineButton>"); }
std::ostream& FlashTagDumper::Print(const FlashTagDefineButton2&) { return Label("<FlashTagDefineButton2>"); }
std::ostream& FlashTagDumper::Print(const FlashTagDefineButtonSound&) { return Label("<FlashTagDefineButtonSound>"); }

std::ostream& FlashTagDumper::Print(const FlashTagDefineSound& tag) {
  // One printer serves both sound classes; IsMP3 picks the label, so a DefineSoundMP3 passed in
  // through its base still reads as MP3.
  Label(tag.IsMP3() ? "<FlashTagDefineSoundMP3>" : "<FlashTagDefineSound>");
  out << "ID:" << tag.GetCharacterId() << "\n";
  out << "Flags:" << int(tag.format) << "\n";
  out << "Sample Count:" << tag.sampleCount << "\n";
  return out << "Sample Length:" << tag.data.size() << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagDefineSoundMP3& tag) {
  // Forwards through the base-class reference to the DefineSound printer.
  return Print(static_cast<const FlashTagDefineSound&>(tag));
}

std::ostream& FlashTagDumper::Print(const FlashTagStartSound& tag) {
  Label("<FlashTagStartSound>");
  out << "ID:" << tag.soundId << "\n";
  out << "Sound Info:\n";
  const FlashSoundInfo& info = tag.info;
  out << "  Flags: " << int(info.flags) << "\n";
  // Each of the four low bits of flags marks one optional field; only fields whose bit is set are
  // printed, and envelopes are noted but not listed.
  if (info.flags & 0x01) out << "  In Point: " << info.inPoint << "\n";
  if (info.flags & 0x02) out << "  Out Point: " << info.outPoint << "\n";
  if (info.flags & 0x04) out << "  Loop Count: " << info.loopCount << "\n";
  if (info.flags & 0x08) out << "  Sound Envelopes Found\n";
  return out;
}

std::ostream& FlashTagDumper::StreamHead(const char* label, const FlashTagSoundStreamHead& tag) {
  // Both stream head kinds share this layout, SoundStreamHead2 being passed as its base; the int()
  // casts print each small field as a number.
  Label(label);
  out << "Play Rate: " << int(tag.playbackRate) << "\n";
  out << "Play 16 Bit: " << int(tag.playbackSize) << "\n";
  out << "Play Stereo: " << int(tag.playbackType) << "\n";
  out << "Compression: " << int(tag.compression) << "\n";
  out << "Stream Rate: " << int(tag.streamRate) << "\n";
  out << "Stream 16 Bit: " << int(tag.streamSize) << "\n";
  out << "Stream Stereo: " << int(tag.streamType) << "\n";
  return out << "Sample Count Avg.: " << tag.sampleCount << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagSoundStreamHead& tag) {
  return StreamHead("<FlashTagSoundStreamHead>", tag);
}
std::ostream& FlashTagDumper::Print(const FlashTagSoundStreamHead2& tag) {
  return StreamHead("<FlashTagSoundStreamHead2>", tag);
}

std::ostream& FlashTagDumper::Print(const FlashTagSoundStreamBlock& tag) {
  Label("<FlashTagSoundStreamBlock>");
  // Only the byte count of the block is printed, not its samples.
  return out << "Length:" << tag.data.size() << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagSoundStreamBlockMP3& tag) {
  Label("<FlashTagSoundStreamBlock>");
  return out << "Length:" << tag.data.size() << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagDefineMovie& tag) {
  Label("<FlashTagDefineMovie>");
  out << "ID:" << tag.GetCharacterId() << "\n";
  return out << "Movie: " << tag.name << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagSprite& tag) {
  Label("<FlashTagSprite>");
  out << "   ID:" << tag.GetCharacterId() << ", Frame Count: " << tag.frameCount << "\n";
  // Inner tags are only looked at, never handed over, because the sprite keeps owning them.
  // Control tags go through DispatchTemporaryControlTag, which finds the printer for their exact
  // class or falls back to LookAtAnyTag. Other tags go straight to LookAtAnyTag and so to
  // PrintAny.
  for (const std::unique_ptr<FlashTag>& inner : tag.GetTags()) {
    if (auto* control = dynamic_cast<FlashControlTag*>(inner.get())) {
      DispatchTemporaryControlTag(*control);
    } else {
      LookAtAnyTag(*inner);
    }
  }
  return out;
}

std::ostream& FlashTagDumper::Character(const char* label, const FlashCharacterIdHolder& tag) {
  // Shared by tags whose dump is their label and character id alone.
  Label(label);
  return out << "ID:" << tag.GetCharacterId() << "\n";
}

std::ostream& FlashTagDumper::Print(const FlashTagDefineBitsJPEG1& tag) {
  return Character("<FlashTagDefineBitsJPEG1>", tag);
}
std::ostream& FlashTagDumper::Print(const FlashTagJPEGTables&) { return Label("<FlashTagJPEGTables>"); }
std::ostream& FlashTagDumper::Print(const FlashTagDefineBitsJPEG2& tag) {
  return Character("<FlashTagDefineBitsJPEG2>", tag);
}
std::ostream& FlashTagDumper::Print(const FlashTagDefineBitsJPEG3& tag) {
  return Character("<FlashTagDefineBitsJPEG3>", tag);
}
std::ostream& FlashTagDumper::Print(const FlashTagDefineMorphShape& tag) {
  return Character("<FlashTagDefineMorphShape>", tag);
}

std::ostream& FlashTagDumper::Lossless(const char* label, const FlashTagDefineBitsLosslessBase& tag) {
  // Lossless bitmaps add their format code and pixel size to the label and id lines that Character
  // prints.
  Character(label, tag);
  out << "Format: " << int(tag.format) << "\n";
  return out << "Width: " << tag.width << " Height: " << tag.height << "\n";
}
std::ostream& FlashTagDumper::Print(const FlashTagDefineBitsLossless& tag) {
  return Lossless("<FlashTagDefineBitsLossless>", tag);
}
std::ostream& FlashTagDumper::Print(const FlashTagDefineBitsLossless2& tag) {
  return Lossless("<FlashTagDefineBitsLossless2>", tag);
}
