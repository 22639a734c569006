// Text ranges as the text export walks them: paragraphs joined by "\r", characters from 1, the
// format of a paragraph's empty range and of single characters, mixed values, hyperlinks, rulers.
#include <gtest/gtest.h>

#include "SampleDeck.h"

namespace {

using namespace officetest;

struct TextOfSlide : ::testing::Test {
  Program program;
  Presentation deck = program.Open();
  // Shape 6 of slide 2 is Text 7, whose two paragraphs the tests below walk.
  Shape shape = deck.Slides().Item(2).Shapes().Item(6);
  TextRange text = shape.TextFrame().TextRange();
};

TEST_F(TextOfSlide, ParagraphsAndCharactersCountFromOne) {
  // Paragraphs are joined by "\r", and "\v" is a line break inside paragraph 2. Paragraph 1 is the
  // runs "one two ", "three", " " and "site" joined.
  EXPECT_EQ(text.Text(), "one two three site\rsecond\vline");
  // 18 characters, plus the "\r", plus 11 gives 30.
  EXPECT_EQ(text.Characters().Count(), 30);
  EXPECT_EQ(text.Paragraphs().Count(), 2);
  // Count on a text range counts the range itself: 1.
  EXPECT_EQ(text.Count(), 1);
  EXPECT_EQ(text.Paragraphs(1, 1).Text(), "one two three site\r");
  EXPECT_EQ(text.Paragraphs(2, 1).Text(), "second\vline");
  // "second" is 6 characters, so the "\v" is character 7 of the paragraph.
  EXPECT_EQ(text.Paragraphs(2, 1).Characters(7, 1).Text(), "\v");
  EXPECT_EQ(text.Characters(text.Characters().Count(), 1).Text(), "e");
  // "three" starts at 9, after the 8 characters of "one two ".
  EXPECT_EQ(text.Paragraphs(1, 1).Characters(9, 5).Text(), "three");
  // An index past the end gives an empty range instead of failing.
  EXPECT_EQ(text.Characters(100, 1).Text(), "");
  EXPECT_EQ(text.Characters(100, 1).Length(), 0);
  EXPECT_EQ(text.Paragraphs(3, 1).Text(), "");
  // Paragraph 1, with its "\r", covers characters 1 to 19, so paragraph 2's empty range starts at
  // 20.
  EXPECT_EQ(text.Paragraphs(2, 0).Start(), 20);
  EXPECT_EQ(text.Paragraphs(2, 0).Length(), 0);
}

TEST_F(TextOfSlide, EmptyParagraphRangesCarryTheirParagraphsFormat) {
  EXPECT_EQ(text.Paragraphs(1, 0).ParagraphFormat().Alignment(), ppAlignLeft);
  EXPECT_EQ(text.Paragraphs(2, 0).ParagraphFormat().Alignment(), ppAlignCenter);
  EXPECT_EQ(text.Paragraphs(2, 0).IndentLevel(), 2);
  EXPECT_EQ(text.Paragraphs(1, 0).ParagraphFormat().Bullet().Visible(), msoTrue);
  EXPECT_EQ(text.Paragraphs(2, 0).ParagraphFormat().Bullet().Visible(), msoFalse);
  // SpaceWithin is 1 in both paragraphs, so the whole range reads that value.
  EXPECT_FLOAT_EQ(text.ParagraphFormat().SpaceWithin(), 1);
  // Values the paragraphs do not share read as mixed.
  EXPECT_EQ(text.ParagraphFormat().Alignment(), ppAlignmentMixed);
  EXPECT_EQ(text.ParagraphFormat().Bullet().Type(), ppBulletMixed);
  // Paragraph 2's level of 2 differs from paragraph 1's, and the mixed level reads as -2.
  EXPECT_EQ(text.IndentLevel(), -2);
}

TEST_F(TextOfSlide, CharactersCarryTheirRunsFormat) {
  TextRange first = text.Paragraphs(1, 1);
  // A run built from a default FontData reads as Arial 18, black, not bold.
  Font plain = first.Characters(1, 1).Font();
  EXPECT_EQ(plain.Name(), "Arial");
  EXPECT_FLOAT_EQ(plain.Size(), 18);
  EXPECT_EQ(plain.Bold(), msoFalse);
  EXPECT_EQ(plain.Color().RGB(), RGB(0, 0, 0));
  Font red = first.Characters(9, 1).Font();
  EXPECT_EQ(red.Bold(), msoTrue);
  EXPECT_EQ(red.Color().RGB(), 0x0000FF);
  // Characters 1 to 13 span the plain and the bold run, so Bold reads mixed.
  EXPECT_EQ(first.Characters(1, 13).Font().Bold(), msoTriStateMixed);

  // Character 15 is the "s" of "site", the run that carries the hyperlink.
  ActionSetting click = first.Characters(15, 1).ActionSettings().Item(ppMouseClick);
  EXPECT_EQ(click.Action(), ppActionHyperlink);
  EXPECT_EQ(click.Hyperlink().Address(), "http://example.org/");
  EXPECT_EQ(click.Hyperlink().SubAddress(), "");
  EXPECT_EQ(first.Characters(1, 1).ActionSettings().Item(ppMouseClick).Action(), ppActionNone);
}

TEST_F(TextOfSlide, SettingTextKeepsTheFormatAround) {
  text.SetText(text.Text() + " ");
  TextRange again = shape.TextFrame().TextRange();
  EXPECT_EQ(again.Text(), "one two three site\rsecond\vline ");
  EXPECT_EQ(again.Paragraphs(2, 0).ParagraphFormat().Alignment(), ppAlignCenter);
  EXPECT_EQ(again.Paragraphs(1, 1).Characters(9, 1).Font().Color().RGB(), RGB(255, 0, 0));
  EXPECT_EQ(again.Paragraphs(1, 1).Characters(15, 1).ActionSettings().Item(1).Action(), ppActionHyperlink);

  // Replacing "one" with "1\r2" splits paragraph 1. The new paragraph 2 keeps the bullet of the
  // paragraph it came from.
  again.Characters(1, 3).SetText("1\r2");
  TextRange split = shape.TextFrame().TextRange();
  EXPECT_EQ(split.Paragraphs().Count(), 3);
  EXPECT_EQ(split.Paragraphs(1, 1).Text(), "1\r");
  EXPECT_EQ(split.Paragraphs(2, 0).ParagraphFormat().Bullet().Visible(), msoTrue);
}

TEST_F(TextOfSlide, RecolouringARangeLeavesTheRestOfItsRun) {
  // Characters 5 to 7 are "two", inside the first plain run. The run is split so that characters 4
  // and 8 stay black and the bold "three" stays red.
  text.Characters(5, 3).Font().Color().SetRGB(RGB(0, 255, 0));
  TextRange again = shape.TextFrame().TextRange();
  EXPECT_EQ(again.Text(), "one two three site\rsecond\vline");
  EXPECT_EQ(again.Characters(4, 1).Font().Color().RGB(), RGB(0, 0, 0));
  EXPECT_EQ(again.Characters(5, 3).Font().Color().RGB(), RGB(0, 255, 0));
  EXPECT_EQ(again.Characters(8, 1).Font().Color().RGB(), RGB(0, 0, 0));
  EXPECT_EQ(again.Characters(9, 1).Font().Color().RGB(), RGB(255, 0, 0));
  // Only paragraph 1's bullet font changes; paragraph 2's stays black.
  text.Paragraphs(1, 1).ParagraphFormat().Bullet().Font().Color().SetRGB(RGB(9, 9, 9));
  EXPECT_EQ(again.Paragraphs(1, 0).ParagraphFormat().Bullet().Font().Color().RGB(), RGB(9, 9, 9));
  EXPECT_EQ(again.Paragraphs(2, 0).ParagraphFormat().Bullet().Font().Color().RGB(), RGB(0, 0, 0));
}

TEST_F(TextOfSlide, RulerAndFrame) {
  TextFrame frame = shape.TextFrame();
  // Frames default to margins of 7.2 and 3.6 points.
  EXPECT_FLOAT_EQ(frame.MarginLeft(), 7.2f);
  EXPECT_FLOAT_EQ(frame.MarginTop(), 3.6f);
  EXPECT_EQ(frame.HorizontalAnchor(), msoAnchorNone);
  EXPECT_EQ(frame.VerticalAnchor(), msoAnchorTop);
  EXPECT_EQ(frame.HasText(), msoTrue);
  Ruler ruler = frame.Ruler();
  // SampleDeck set levels[1], which Levels().Item reads as level 2 because it counts from 1.
  EXPECT_FLOAT_EQ(ruler.Levels().Item(2).FirstMargin(), 18);
  EXPECT_FLOAT_EQ(ruler.Levels().Item(2).LeftMargin(), 36);
  ASSERT_EQ(ruler.TabStops().Count(), 2);
  EXPECT_EQ(ruler.TabStops().Item(1).Type(), ppTabStopLeft);
  EXPECT_FLOAT_EQ(ruler.TabStops().Item(1).Position(), 36);
  EXPECT_EQ(ruler.TabStops().Item(2).Type(), ppTabStopRight);
  EXPECT_FLOAT_EQ(ruler.TabStops().DefaultSpacing(), 72);
}

TEST_F(TextOfSlide, BoundsAreTheProgramsOrAnEstimate) {
  float width = text.BoundWidth(), height = text.BoundHeight();
  EXPECT_GT(width, 0);
  // Paragraph 1 is one line and paragraph 2 is two, split at the "\v", so the whole text is
  // taller.
  EXPECT_GT(height, text.Paragraphs(1, 1).BoundHeight());  // three lines against one
  EXPECT_GT(width, text.Characters(1, 3).BoundWidth());

  DeckBuilder built("/decks/bounds.ppt");
  ShapeData box = TextBox("Box", 10, 10, 200, 50, "");
  box.textFrame->boundWidth = 123.5f;
  box.textFrame->boundHeight = 21.0f;
  built.Add(built.AddSlide(), box);
  program.backend->AddDeck("/decks/bounds.ppt", built.Build());
  Shape laid = program.app.Presentations().Open("/decks/bounds.ppt").Slides().Item(1).Shapes().Item(1);
  // Bounds stored in the deck's data are read back unchanged.
  EXPECT_FLOAT_EQ(laid.TextFrame().TextRange().BoundWidth(), 123.5f);
  EXPECT_FLOAT_EQ(laid.TextFrame().TextRange().BoundHeight(), 21.0f);
  // BoundLeft is the shape's left of 10 plus the default left margin of 7.2.
  EXPECT_FLOAT_EQ(laid.TextFrame().TextRange().BoundLeft(), 17.2f);
}

// The export adds a space after a text's last line break; it stands on the empty line the program
// already laid out, so the bounds stay the program's. Other changes lay the text out again.
TEST(OfficeText, ASpaceAfterTheLastBreakKeepsTheBounds) {
  struct Case {
    const char* what;
    const char* text;
    // change maps the old text to the new one; kept says whether the stored bounds must survive.
    std::string (*change)(const std::string&);
    bool kept;
  } cases[] = {
      {"space after the last break", "Title\v", [](const std::string& t) { return t + " "; }, true},
      {"space after a text without a break", "Title", [](const std::string& t) { return t + " "; }, false},
      {"a word after the last break", "Title\v", [](const std::string& t) { return t + "more"; }, false},
      {"space within the text", "Title\vx", [](const std::string&) { return std::string("Ti tle\vx"); }, false},
  };
  for (const Case& c : cases) {
    Program program;
    DeckBuilder built("/decks/bounds.ppt");
    ShapeData box = TextBox("Box", 10, 10, 200, 50, c.text);
    box.textFrame->boundWidth = 123.5f;
    box.textFrame->boundHeight = 81.0f;
    built.Add(built.AddSlide(), box);
    program.backend->AddDeck("/decks/bounds.ppt", built.Build());
    TextRange text = program.app.Presentations().Open("/decks/bounds.ppt").Slides().Item(1).Shapes().Item(1)
                         .TextFrame().TextRange();
    text.SetText(c.change(text.Text()));
    // Only a space after the last "\v" keeps 123.5 x 81; every other change gives different
    // bounds.
    EXPECT_EQ(text.BoundHeight() == 81.0f && text.BoundWidth() == 123.5f, c.kept) << c.what;
  }
}

TEST(OfficeText, AnEmptyFrameHasOneEmptyParagraph) {
  Program program;
  Shape red = program.Open().Slides().Item(1).Shapes().Item(2);
  TextFrame frame = red.TextFrame();
  EXPECT_EQ(frame.HasText(), msoFalse);
  EXPECT_EQ(frame.TextRange().Text(), "");
  EXPECT_EQ(frame.TextRange().Characters().Count(), 0);
  // An empty frame still has one paragraph, and its first character still reads a font.
  EXPECT_EQ(frame.TextRange().Paragraphs().Count(), 1);
  EXPECT_EQ(frame.TextRange().Paragraphs(1, 1).Characters(1, 1).Font().Name(), "Arial");
  frame.TextRange().SetText("now");
  EXPECT_EQ(frame.HasText(), msoTrue);
  EXPECT_EQ(red.TextFrame().TextRange().Text(), "now");
}

// Every member of a text range reads the frame's text flattened once: walking every character, as
// the text export does, costs the frame's length and not its square. Each write makes it anew, and
// what the members read afterwards is the text as written.
TEST(OfficeText, TheFlattenedTextIsMadeOncePerWriteAndFollowsEveryWrite) {
  Program program;
  const auto shared = std::make_shared<DeckData>(SampleDeck());
  // The deck is shared, not added, so the test can watch data.flat.builds on the very frame the
  // opened deck reads.
  program.backend->ShareDeck(kDeckPath, shared);
  Shapes shapes = program.Open().Slides().Item(2).Shapes();
  Shape shape = shapes.Item(6);
  // These indexes count from 0: slide 2, shape 6.
  const TextFrameData& data = *shared->slides[1]->shapes[5]->textFrame;
  const auto walk = [&] {
    TextRange text = shape.TextFrame().TextRange();
    std::string seen;
    for (int p = 1; p <= text.Paragraphs().Count(); ++p) {
      TextRange paragraph = text.Paragraphs(p, 1);
      (void)paragraph.Paragraphs(1, 0).IndentLevel();
      for (int k = 1; k <= paragraph.Characters().Count(); ++k) {
        TextRange ch = paragraph.Characters(k, 1);
        seen += ch.Text();
        (void)ch.Font().Name();
        (void)ch.Font().Color().RGB();
        (void)ch.ActionSettings().Item(ppMouseClick).Action();
      }
    }
    return seen;
  };
  EXPECT_EQ(walk(), "one two three site\rsecond\vline");
  // The walk calls several members for each character, yet the flattened text is built only once.
  EXPECT_EQ(data.flat.builds, 1);

  TextRange text = shape.TextFrame().TextRange();
  text.Characters(1, 3).Font().Color().SetRGB(RGB(0, 255, 0));
  EXPECT_EQ(text.Characters(2, 1).Font().Color().RGB(), RGB(0, 255, 0));
  EXPECT_EQ(text.Characters(5, 1).Font().Color().RGB(), RGB(0, 0, 0));
  text.Paragraphs(2, 1).ParagraphFormat().Bullet().Font().Color().SetRGB(RGB(0, 0, 255));
  EXPECT_EQ(text.Paragraphs(2, 0).ParagraphFormat().Bullet().Font().Color().RGB(), RGB(0, 0, 255));
  // "two" becomes "2\r3", which splits paragraph 1 and makes three paragraphs.
  text.Characters(5, 3).SetText("2\r3");
  EXPECT_EQ(walk(), "one 2\r3 three site\rsecond\vline");
  EXPECT_EQ(shape.TextFrame().TextRange().Paragraphs().Count(), 3);
  // The inserted "2" at character 5 is black, not the green given to characters 1 to 3.
  EXPECT_EQ(shape.TextFrame().TextRange().Characters(5, 1).Font().Color().RGB(), RGB(0, 0, 0));
  // One build for the first walk, then one for each of the three writes; the reads between writes
  // build nothing more.
  EXPECT_EQ(data.flat.builds, 4);

  // A pasted copy reads and writes its own text.
  shape.Copy();
  Shape pasted = shapes.Paste();
  pasted.TextFrame().TextRange().SetText("copy");
  EXPECT_EQ(pasted.TextFrame().TextRange().Text(), "copy");
  EXPECT_EQ(shape.TextFrame().TextRange().Text(), "one 2\r3 three site\rsecond\vline");
  // Writing the pasted copy's text leaves the original and its build count untouched, so the copy
  // has a frame of its own.
  EXPECT_EQ(data.flat.builds, 4);
}

}  // namespace
