#include "exportctl/StructureValues.h"

#include <clocale>
#include <cmath>

#include <gtest/gtest.h>

#include "exportctl/ExportFolder.h"
#include "platform/CodePage.h"

using namespace tavelo::structure;
namespace ef = tavelo::exportfolder;

TEST(StructureValues, Numbers) {
  EXPECT_EQ(FormatInt16(720), "720");
  EXPECT_EQ(FormatInt16(-5), "-5");
  EXPECT_EQ(FormatInt16(70000), "4464");  // a 16-bit store wraps
  EXPECT_EQ(FormatNumber(12.5), "12.5");
  EXPECT_EQ(FormatNumber(3), "3");
  EXPECT_EQ(FormatNumber(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(FormatNumber(-0.25), "-0.25");
  EXPECT_EQ(FormatNumericText("1,5"), "1.5");
}

TEST(StructureValues, ExactBoxes) {
  struct {
    double x, y, w, h;
    const char* text;
  } cases[] = {
      {6.1889763, 227.00402, 98.202835, 152.67654, "6.19:227:98.2:152.68"},
      {10, 20, 300, 40, ""},                 // whole points say it all
      {10.001, 20, 300, 40, ""},             // less than a hundredth off
      {-3.5, 0, 0.25, 0, "-3.5:0:0.25:0"},   // a line's box may be flat
      {1.5, std::nan(""), 3, 4, ""},         // not a number: no box
      {1.5, 2, 1e300, 4, ""},                // past the whole-point fields' range: no box
      {-32767.5, 2, 3, 4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatExactBox(c.x, c.y, c.w, c.h), c.text) << c.x << " " << c.y;
}

TEST(StructureValues, NumbersIgnoreTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no locale with a decimal comma installed";
  EXPECT_EQ(FormatNumber(12.5), "12.5");
  EXPECT_EQ(FormatAdjustments(std::vector<double>{0.25, 1.5}), "0.25:1.5");
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(StructureValues, FlagsAndPairs) {
  EXPECT_EQ(FormatTruth(true), "True");
  EXPECT_EQ(FormatTruth(false), "False");
  EXPECT_EQ(FormatVisible(true), "true");
  EXPECT_EQ(FormatMovieFlag(false), "0");
  EXPECT_EQ(FormatFlip(-1, 0), "-1:0");
  EXPECT_EQ(FormatAdjustments({}), "");
  EXPECT_EQ(FormatAdjustments(std::vector<double>{0.16667}), "0.16667");
}

TEST(StructureValues, Colours) {
  EXPECT_EQ(RGBToHex(255), "0xFF0000");
  EXPECT_EQ(RGBToHex(5 + 0 * 256 + 255 * 65536), "0x0500FF");
  EXPECT_EQ(RGBToHex(0), "0x000000");
  EXPECT_EQ(RGBToHex(16777215), "0xFFFFFF");
  // One-colour gradient: darker below 0.5, towards white above; halves round to even.
  EXPECT_EQ(OneColorGradientBackColor(255 * 65536, 0.25), "0x000080");
  EXPECT_EQ(OneColorGradientBackColor(100, 0.5), "0x640000");
  EXPECT_EQ(OneColorGradientBackColor(0, 1.0), "0xFFFFFF");
  EXPECT_EQ(OneColorGradientBackColor(1, 0.25), "0x000000");  // 0.5 rounds to 0
  EXPECT_EQ(OneColorGradientBackColor(3, 0.25), "0x020000");  // 1.5 rounds to 2
}

TEST(StructureValues, TextEncodings) {
  EXPECT_EQ(pReplace("a&&b", "&", "&amp;"), "a&amp;&amp;b");
  EXPECT_EQ(noValidTag("<<>>"), "&lt;&lt;&gt;&gt;");
  EXPECT_EQ(validPath("Images\\img1.jpg"), "Images\\\\img1.jpg");
  EXPECT_EQ(validString("l'a"), "l\\'a");
  EXPECT_EQ(StringReplace("l'été"), "l\\'Ã©tÃ©");
  EXPECT_EQ(StringReplaceXML("l'été"), "l'Ã©tÃ©");
  EXPECT_EQ(StringReplace("a\vb\tc\rd…"), "a\\nb\\tc\\nd...");
  EXPECT_EQ(StringReplaceXML("“q” ‘s’ – — \v\t"), "\"q\" 's' - - \r\\t");
  EXPECT_EQ(StringReplace("’"), "â€™");
  EXPECT_EQ(StringReplace("”"), "â€\xC2\x9D");  // the code page's undefined 0x9D stays U+009D
  EXPECT_EQ(StringReplace("ßÈ•"), "ÃŸÃˆâ€¢");
  // Every other character follows the same rule, from any script; the builder's code-page
  // conversion gives back its UTF-8 bytes.
  for (const std::string typed : {"ñ€", "Ωμέγα", "Привет", "中文", "😀", "ā"}) {
    const std::string stored = StringReplaceXML(typed);
    EXPECT_EQ(stored, tavelo::Cp1252ToUtf8(typed));
    EXPECT_EQ(tavelo::Utf8ToCp1252(stored), typed) << typed;
    EXPECT_EQ(tavelo::Utf8ToCp1252(StringReplace(typed)), typed) << typed;
  }
  // A backslash of the text reaches the script as itself; apostrophes and breaks as escapes.
  EXPECT_EQ(StringReplace("C:\\new\\x'\r"), "C:\\\\new\\\\x\\'\\n");
  // Control characters XML cannot hold are dropped.
  EXPECT_EQ(StringReplaceXML(std::string("a\x01" "b\x1F")), "ab");
  EXPECT_EQ(EncodeForNames("Q&A <b> é"), "Q&amp;A &lt;b&gt; Ã©");
  // Names and notes as typed: only line breaks become paragraph ends.
  EXPECT_EQ(TypedTextXML("“q” ‘s’ `b` – — … \v\t"), tavelo::Cp1252ToUtf8("“q” ‘s’ `b` – — … \r\t"));
  EXPECT_EQ(TypedTextXML(std::string("a\x01" "b")), "ab");
  struct {
    const char* typed;
    const char* shown;
  } titles[] = {{"One\ttwo\vthree\rfour\nfive", "One two three four five"},
                {"\v  Title \t", "Title"},
                {" \t\v", ""},
                {"\u00a0 \u00a0Indented\u00a0title\u00a0", "Indented\u00a0title"},
                {"", ""}};
  for (const auto& t : titles) EXPECT_EQ(OneLineTitle(t.typed), t.shown) << t.typed;
}

TEST(StructureValues, EnumerationWords) {
  EXPECT_EQ(WordOrNumber(FillTypeWord(6), 6), "FillPicture");
  EXPECT_EQ(WordOrNumber(FillTypeWord(7), 7), "7");
  EXPECT_EQ(WordOrNumber(PresetGradientTypeWord(6), 6), "6");
  EXPECT_EQ(*PresetGradientTypeWord(24), "GradientSapphire");
  EXPECT_EQ(*AutoShapeTypeWord(1), "Rectangle");
  EXPECT_EQ(*AutoShapeTypeWord(92), "5pointStar");
  EXPECT_EQ(*AutoShapeTypeWord(137), "Balloon");
  EXPECT_EQ(*AutoShapeTypeWord(138), "NotPrimitive");
  EXPECT_EQ(*AutoShapeTypeWord(-2), "Mixed");
  EXPECT_FALSE(AutoShapeTypeWord(139));
  EXPECT_EQ(*ArrowheadWidthWord(1), "Narow");
  EXPECT_EQ(WordOrNumber(LineStyleWord(4), 4), "4");
  EXPECT_EQ(*LineDashStyleWord(5), "Dot");
  EXPECT_EQ(*AutoShapeDashStyleWord(5), "DashDot");
  EXPECT_EQ(*AutoShapeDashStyleWord(-2), "DashStyleMixed");
  EXPECT_EQ(*ConnectorTypeWord(-2), "straight");
  EXPECT_EQ(*ParagraphAlignmentWord(4), "justify");
  EXPECT_EQ(*VideoAnimationWord(2), "OnTime");
  EXPECT_EQ(*AdvanceModeWord(-2), "ppAdvanceModeMixed");
  EXPECT_EQ(*AfterEffectWord(3), "ppAfterEffectHideOnClick");
  EXPECT_EQ(*TextLevelEffectWord(16), "ppAnimateByAllLevels");
  EXPECT_EQ(*EntryEffectWord(3329), "ppEffectFlyFromLeft");
  EXPECT_EQ(*EntryEffectWord(3844), "ppEffectAppear");
  EXPECT_FALSE(EntryEffectWord(1537));  // dissolve has no word
  EXPECT_EQ(*BulletTypeWord(2), "ppBulletNumbered");
  EXPECT_EQ(*BulletStyleWord(0), "ppBulletAlphaLCPeriod");
  EXPECT_EQ(*BulletStyleWord(29), "ppBulletArabicDBPeriod");
  EXPECT_EQ(*BulletStyleWord(-2), "ppBulletStyleMixed");
  EXPECT_FALSE(BulletStyleWord(30));
}

TEST(ExportFolder, NamesAndPaths) {
  EXPECT_EQ(ef::PresentationBaseName("x/ My talk .ppt"), "My talk");
  // A backslash is part of a name, not a separator.
  EXPECT_EQ(ef::PresentationBaseName("/talks/a\\b.ppt"), "a\\b");
  EXPECT_EQ(ef::ExportFolderPath("/out\\", "/d/x\\y.pptx"), "/out\\/x\\y/");
  EXPECT_EQ(ef::PresentationBaseName("/talks/demo.v2.ppt"), "demo.v2");
  EXPECT_EQ(ef::PresentationBaseName("/talks/demo"), "demo");
  for (const char* unnamed : {"/talks/.ppt", "/talks/ .ppt", "/talks/..ppt", "/talks/...ppt", "/talks/.. .ppt"})
    EXPECT_EQ(ef::PresentationBaseName(unnamed), "presentation") << unnamed;
  EXPECT_EQ(ef::ExportFolderPath("/out/", "/d/ My talk .ppt"), "/out/My talk/");
  EXPECT_EQ(ef::ExportFolderPath("/out", "/d/a.pptx"), "/out/a/");
  EXPECT_EQ(ef::RenderedPictureFileName(3), "imag3.jpg");
  EXPECT_EQ(ef::TemplatePictureFileName(2), "template2.jpg");
  EXPECT_EQ(ef::TemplateScratchFileName(1), "imagTmp1.jpg");
  EXPECT_EQ(ef::PictureFillFileName(4), "image4.jpg");
  EXPECT_EQ(ef::ShapePictureFileName(5), "master5.jpg");
  EXPECT_EQ(ef::ShapePictureFileName(6, "png"), "master6.png");
  EXPECT_EQ(ef::RenderedPictureFileName(7, "png"), "imag7.png");
  EXPECT_EQ(ef::SoundFileName(1, "wav"), "sound1.wav");
  EXPECT_EQ(ef::MovieFileName(2, "avi"), "Video2.avi");
  EXPECT_EQ(ef::MoviePageFileName(2), "Video2.htm");
  EXPECT_EQ(ef::ImageSrc("master1.jpg"), "Images\\\\master1.jpg");
  EXPECT_EQ(ef::FillPictureSrc("image1.jpg"), "Images\\\\image1.jpg");
  EXPECT_EQ(ef::SoundSrc("/out/talk/", "sound1.wav"), "/out/talk/Sounds/sound1.wav");
  EXPECT_EQ(ef::VideoSrc("Video1.htm"), "Video/Video1.htm");
}

TEST(StructureValues, WrappedBoundsWidth) {
  struct Case {
    int bounds;
    double inside;
    double width;
  } cases[] = {
      {84, 83.6, 77.6},   // 77.6 + 2 + 4 = 83.6: the player's room is the frame's width
      {84, 83.8, 77.8},   // a line of 83.5 points still fits
      {83, 83.6, 77.6},
      {60, 83.6, 60},     // a short text keeps its bounds
      {77, 83.0, 77},     // exactly the frame's width
      {500, 400.0, 388},  // 388 + 8 + 4 = 400
      {60, 55.5, 49.99},  // at 50 the fiftieth's two more points would not fit
      {84, 0.5, 84},      // no inside width to wrap in: unchanged
      {1, 3.0, 1},
      {10, 3.0, 1},       // never below a point
      {32767, 30000.0, 29408},  // 29408 + 588 + 4 = 30000
  };
  for (const Case& c : cases)
    EXPECT_NEAR(WrappedBoundsWidth(c.bounds, c.inside), c.width, 1e-9) << c.bounds << " in " << c.inside;
}
