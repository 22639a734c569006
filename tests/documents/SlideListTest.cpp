/*
 * Tests the slide list's two writers against golden files and then reads their text back. The
 * editing dialog writes through SlideListText, and the builder writes through BuilderSlideListText
 * or through the SlidesXmlHead, SlideEntryBegin/Notes/End and kBuilderSlidesXmlEnd pieces.
 * DialogList and BuilderSlides hold the same two slides, each in its own writer's input form, so
 * reading both back must give equal SlideRecords. The reading rules are checked from a table. Each
 * case starts from a list preset with the title "kept" and one "old" slide, so a failed parse can
 * be seen to leave it alone and a successful one to replace it.
 */
#include "documents/SlideList.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "TestFiles.h"

using namespace tavelo;

namespace {

// The dialog form: notes keep CR LF, and "&" is plain text that the writer has to escape itself.
SlideList DialogList() {
  SlideList list;
  list.title = "Course";
  // The record fields are title, notes, duration, folder and movie, as the expected records in the
  // round-trip test show. Folder and movie stay empty because parsing fills them in.
  list.slides = {{"Intro", "Hello\r\nworld", "10", "", ""}, {"Q&A", "", "5", "", ""}};
  return list;
}

// The same slides as the builder meets them: "&" arrives already as an entity, notes with a line feed.
std::vector<BuilderSlide> BuilderSlides() { return {{"Intro", {"Hello\nworld"}, "10"}, {"Q&amp;A", {""}, "5"}}; }

}  // namespace

TEST(SlideList, DialogTextIsExact) { EXPECT_EQ(SlideListText(DialogList()), testfiles::Golden("dialog_slides.xml")); }

TEST(SlideList, BuilderTextIsExact) {
  // The builder writer puts out no presentation title, so its golden file differs from the
  // dialog's.
  EXPECT_EQ(BuilderSlideListText(BuilderSlides()), testfiles::Golden("builder_slides.xml"));
  // Collected piece by piece while walking, it is the same text.
  std::string text = SlidesXmlHead();
  // The pieces go in the order Begin, Notes, End for each slide. The title is passed with its
  // entity as it stands, so the pieces must not escape it a second time, or the text would differ
  // from the golden file.
  text += SlideEntryBegin("Intro", TextForm::Builder);
  text += SlideEntryNotes("Hello\nworld", TextForm::Builder);
  text += SlideEntryEnd("10", TextForm::Builder);
  text += SlideEntryBegin("Q&amp;A", TextForm::Builder);
  text += SlideEntryNotes("", TextForm::Builder);
  text += SlideEntryEnd("5", TextForm::Builder);
  // The closing text is a constant, not a function, and is appended once after the last entry.
  text += kBuilderSlidesXmlEnd;
  EXPECT_EQ(text, testfiles::Golden("builder_slides.xml"));
}

TEST(SlideList, BothWritersReadBackToTheSameSlides) {
  SlideList fromDialog, fromBuilder;
  // Both texts are parsed with the folder "/p/", which the parser stores in each record it reads.
  ASSERT_EQ(ParseSlideList(SlideListText(DialogList()), "/p/", fromDialog), SlideListStatus::Loaded);
  ASSERT_EQ(ParseSlideList(BuilderSlideListText(BuilderSlides()), "/p/", fromBuilder), SlideListStatus::Loaded);
  EXPECT_EQ(fromDialog.title, "Course");
  // The builder writer emits no title, so the title reads back empty, while the slides still match
  // the dialog's.
  EXPECT_EQ(fromBuilder.title, "");
  // The builder's "\n" in the notes reads back as "\r\n", and "Q&amp;A" reads back as "Q&A". This
  // is what makes the two lists equal.
  EXPECT_EQ(fromDialog.slides, fromBuilder.slides);
  // Movie names come from each slide's position, counted from 1: the first slide gets Slide1.swf
  // and the second Slide2.swf.
  const std::vector<SlideRecord> expected = {{"Intro", "Hello\r\nworld", "10", "/p/", "Slide1.swf"},
                                             {"Q&A", "", "5", "/p/", "Slide2.swf"}};
  EXPECT_EQ(fromDialog.slides, expected);
}

// This round trip goes through a real file. It uses markup characters, a title that already
// contains the text "&amp;" (which must come back literally), and characters outside ASCII.
TEST(SlideList, WriteThenReadInAFolder) {
  const std::string dir = testfiles::FreshFolder("slides_roundtrip");
  SlideList list = DialogList();
  list.title = "<Tom> & \"Jerry\" &amp;";
  list.slides[0].notes = "a < b\r\n& c > d\r\n";
  list.slides[1].title = "Ça coûte 5 €, señor 中文";
  // WriteSlideList takes the whole file path, while ReadSlideList below takes only the folder and
  // reads slides.xml from it.
  ASSERT_TRUE(WriteSlideList(dir + "slides.xml", list));
  SlideList back;
  ASSERT_EQ(ReadSlideList(dir, back), SlideListStatus::Loaded);
  EXPECT_EQ(back.title, list.title);
  ASSERT_EQ(back.slides.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back.slides[i].title, list.slides[i].title);
    EXPECT_EQ(back.slides[i].notes, list.slides[i].notes);
    EXPECT_EQ(back.slides[i].duration, list.slides[i].duration);
    // Each record's folder is exactly the folder passed to the reader, trailing separator
    // included.
    EXPECT_EQ(back.slides[i].folder, dir);
  }
  // Written again, the file is the same bytes.
  EXPECT_EQ(SlideListText(back), SlideListText(list));
}

TEST(SlideList, NonAsciiFromTheBuildersPathReadsBackInEveryReader) {
  // What the builder holds after taking a structure name from the document: "é" arrives as the
  // export control's "Ã©" and becomes its UTF-8 bytes, "ñ" and "€" become code-page bytes, and the
  // CJK character is kept in UTF-8.
  const std::string domTitle = "Ã© ñ € 中 R&amp;D";
  // With KeepUtf8, a character the code page cannot map keeps its UTF-8 bytes. The plain
  // conversion further down turns it into "?" instead.
  const std::string builderBytes = Utf8ToCp1252(domTitle, Unmappable::KeepUtf8);
  ASSERT_EQ(builderBytes, "\xC3\xA9 \xF1 \x80 \xE4\xB8\xAD R&amp;D");
  const std::string text = SlidesXmlHead() + SlideEntryBegin(builderBytes, TextForm::Builder) +
                           SlideEntryNotes("Notes \xE9t\xE9", TextForm::Builder) + SlideEntryEnd("10", TextForm::Builder) +
                           std::string(kBuilderSlidesXmlEnd);
  // The builder pieces must turn every byte at or above 0x80 in the title and notes into markup.
  // The reader then has to recover both the UTF-8 bytes and the code-page bytes from it.
  for (unsigned char c : text) ASSERT_LT(c, 0x80) << "the file is plain ASCII";
  SlideList list;
  // An empty folder is accepted. It only affects the folder field of each record.
  ASSERT_EQ(ParseSlideList(text, "", list), SlideListStatus::Loaded);
  ASSERT_EQ(list.slides.size(), 1u);
  // Both kinds of byte come back as UTF-8 text, and the entity is decoded to a plain "&".
  EXPECT_EQ(list.slides[0].title, "é ñ € 中 R&D");
  // Notes given as code-page bytes read back as UTF-8 as well.
  EXPECT_EQ(list.slides[0].notes, "Notes été");
  // With the plain code-page conversion only the CJK character is lost, as "?".
  const std::string plain = Utf8ToCp1252(domTitle);
  ASSERT_EQ(ParseSlideList(SlidesXmlHead() + SlideEntryBegin(plain, TextForm::Builder) + SlideEntryEnd("1", TextForm::Builder) +
                               std::string(kBuilderSlidesXmlEnd),
                           "", list),
            SlideListStatus::Loaded);
  EXPECT_EQ(list.slides[0].title, "é ñ € ? R&D");
}

TEST(SlideList, ReadsFilesWithRawCodePageBytes) {
  // As an older writer left them: the declared Latin-1 with the player's UTF-8 bytes for "é" and a
  // code-page "ñ".
  const std::string text = "<?xml version='1.0' encoding='ISO-8859-1' ?>\n<Slides>\n<slide>\n<title>caf\xC3\xA9 "
                           "se\xF1or</title>\n<sound>3</sound>\n</slide>\n</Slides>\n";
  SlideList list;
  ASSERT_EQ(ParseSlideList(text, "", list), SlideListStatus::Loaded);
  // In the same title, a valid UTF-8 sequence and a lone code-page byte each come back as a single
  // character, whatever the declared encoding says.
  EXPECT_EQ(list.slides.at(0).title, "café señor");
}

// One row of the reading table: a name for the trace, the input text, the status expected, and a
// check run on the list after parsing.
struct SlideReadCase {
  const char* name;
  const char* text;
  SlideListStatus status;
  // This is a plain function pointer, so only lambdas without captures fit here.
  void (*check)(const SlideList&);
};

TEST(SlideList, ReadingRules) {
  const SlideReadCase cases[] = {
      {"builder file has no title",
       "<Slides>\n<slide>\n<title>A</title>\n<notes>n1</notes>\n<notes>n2</notes>\n<sound>7</sound>\n</slide>\n</Slides>\n",
       SlideListStatus::Loaded,
       [](const SlideList& l) {
         EXPECT_EQ(l.title, "");
         ASSERT_EQ(l.slides.size(), 1u);
         EXPECT_EQ(l.slides[0].notes, "n2");  // the last notes element wins
         EXPECT_EQ(l.slides[0].duration, "7");
       }},
      {"empty notes do not take the previous slide's",
       "<Slides><slide><title>A</title><notes>x</notes></slide><slide><title>B</title><notes/></slide></Slides>",
       SlideListStatus::Loaded, [](const SlideList& l) { EXPECT_EQ(l.slides.at(1).notes, ""); }},
      {"an empty later element sets nothing",
       "<Slides><slide><title>A</title><title/><sound>4</sound><sound></sound></slide></Slides>",
       SlideListStatus::Loaded,
       [](const SlideList& l) {
         EXPECT_EQ(l.slides.at(0).title, "A");
         EXPECT_EQ(l.slides.at(0).duration, "4");
       }},
      {"unknown elements keep the movie numbering",
       "<Slides><slide><title>A</title></slide><other><slide/></other><slide><title>B</title></slide></Slides>",
       SlideListStatus::Loaded,
       [](const SlideList& l) {
         // The slide inside the unknown element is not counted, so "B" is the second slide and
         // gets Slide2.swf.
         ASSERT_EQ(l.slides.size(), 2u);
         EXPECT_EQ(l.slides[1].title, "B");
         EXPECT_EQ(l.slides[1].movie, "Slide2.swf");
       }},
      {"later presentation title wins", "<X><title>one</title><title>two</title><title/></X>", SlideListStatus::Loaded,
       [](const SlideList& l) {
         // An empty title element that comes after "two" does not clear it.
         EXPECT_EQ(l.title, "two");
         // The preset "old" slide is gone: a successful parse replaces the slides, even when it
         // finds none.
         EXPECT_TRUE(l.slides.empty());
       }},
      {"line feeds in notes become CR LF", "<Slides><slide><notes>a\nb&#13;&#10;c</notes></slide></Slides>",
       SlideListStatus::Loaded, [](const SlideList& l) { EXPECT_EQ(l.slides.at(0).notes, "a\r\nb\r\nc"); }},
      {"duration with leading digits kept as text", "<Slides><slide><sound>12.5s</sound></slide></Slides>",
       SlideListStatus::Loaded, [](const SlideList& l) { EXPECT_EQ(l.slides.at(0).duration, "12.5s"); }},
      {"a bare ampersand is read as it stands", "<Slides><slide><title>Q&A</title></slide></Slides>",
       SlideListStatus::Loaded, [](const SlideList& l) { EXPECT_EQ(l.slides.at(0).title, "Q&A"); }},
      {"mismatched end tag does not parse", "<Slides><slide><title>A</slide></Slides>",
       SlideListStatus::NotParsed, [](const SlideList& l) { EXPECT_EQ(l.title, "kept"); }},
      {"unescaped angle bracket does not parse", "<Slides><slide><title>a<b</title></slide></Slides>",
       SlideListStatus::NotParsed, [](const SlideList& l) { EXPECT_EQ(l.slides.size(), 1u); }},
      {"empty file", "", SlideListStatus::NotParsed, [](const SlideList& l) { EXPECT_EQ(l.title, "kept"); }},
      {"the page's fallback faces as the converter asked for them",
       "<Slides fonts=\"fallback\" faces=\"LiberationSans-Bold DejaVuSans\"><slide/></Slides>", SlideListStatus::Loaded,
       [](const SlideList& l) { EXPECT_TRUE(l.fallbackFaces); }},
      {"a presentation that needs none", "<Slides faces=\"LiberationSans-Bold\"><slide/></Slides>", SlideListStatus::Loaded,
       [](const SlideList& l) { EXPECT_FALSE(l.fallbackFaces); }},
  };
  // The preset below gives the failure cases something to keep. A NotParsed case must leave both
  // the title "kept" and the single old slide as they were.
  for (const SlideReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SlideList list;
    list.title = "kept";
    list.slides = {{"old", "", "", "", ""}};
    // The folder "/f/" is handed to the parser but checked in none of these cases.
    EXPECT_EQ(ParseSlideList(c.text, "/f/", list), c.status);
    c.check(list);
  }
}

// The editing dialog writes the list back asking for the fallback faces the converter asked for
// (without them the page starts over on the first slide that needs them), and for every face: a
// slide taken from elsewhere may use faces the converter did not name.
TEST(SlideList, TheDialogKeepsThePagesFallbackFaces) {
  SlideList list = DialogList();
  list.fallbackFaces = true;
  const std::string text = SlideListText(list);
  // The root element must directly follow the declaration and carry only fonts="fallback": ">\n"
  // comes right after it, so the dialog writes no faces attribute.
  EXPECT_EQ(text.find("<Slides fonts=\"fallback\">\n"), kSlidesXmlDeclaration.size()) << text;
  SlideList back;
  ASSERT_EQ(ParseSlideList(text, "/p/", back), SlideListStatus::Loaded);
  EXPECT_TRUE(back.fallbackFaces);
  // With the flag left off, the dialog's text is unchanged from the golden file, so the attribute
  // appears only when the flag is set.
  EXPECT_EQ(SlideListText(DialogList()), testfiles::Golden("dialog_slides.xml"));
}

TEST(SlideList, MissingFile) {
  const std::string dir = testfiles::FreshFolder("slides_missing");
  SlideList list;
  list.title = "kept";
  // A missing file gets its own status, apart from NotParsed, and the list is left untouched.
  EXPECT_EQ(ReadSlideList(dir, list), SlideListStatus::Missing);
  EXPECT_EQ(list.title, "kept");
}
