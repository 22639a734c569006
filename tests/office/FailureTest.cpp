// Failure injection: a test names a member (and the shape or slide, and the occurrence) and that
// call throws as the program's would; every member entered is recorded.
#include <gtest/gtest.h>

#include "SampleDeck.h"

namespace {

using namespace officetest;

// Reads the fill colour of the first slide's shapes, in order; "x" where the read failed.
std::string ReadFills(Presentation deck) {
  std::string seen;
  Shapes shapes = deck.Slides().Item(1).Shapes();
  // Shapes.Count is read on every pass, so slide 1's four shapes give a four-character answer in
  // Item order; for example, "oxoo" means only the second shape's read threw.
  for (int i = 1; i <= shapes.Count(); ++i) {
    try {
      // Item, Fill, ForeColor and RGB are all entered inside the try, so a failure injected into
      // any one of them becomes the same "x" and does not show which member threw.
      shapes.Item(i).Fill().ForeColor().RGB();
      seen += "o";
    } catch (const OfficeError&) {
      seen += "x";
    }
  }
  return seen;
}

TEST(OfficeFailures, ANamedMemberFailsWhereAsked) {
  struct Case {
    Failure failure;
    std::string seen;
  };
  // Each Failure holds a member, an owner shape name (empty matches any owner), an occurrence (0
  // fails every matching call, n fails only the nth) and a reason. "*" matches every member. A
  // member that is never entered, such as Shape.Line here, changes nothing.
  const std::vector<Case> cases = {
      {{"Shape.Fill", "", 0, "refused"}, "xxxx"},
      {{"Shape.Fill", "", 2, "refused"}, "oxoo"},
      {{"Shape.Fill", "Rect 2", 0, "refused"}, "oxoo"},
      {{"ColorFormat.RGB", "Picture 4", 0, "refused"}, "ooox"},
      {{"ColorFormat.RGB", "Rect 2", 2, "refused"}, "oooo"},  // Rect 2 reads its colour once
      {{"Shape.Line", "", 0, "refused"}, "oooo"},
      {{"*", "Rounded 3", 0, "the program has died"}, "ooxo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failure.member + " " + c.failure.owner + " " + std::to_string(c.failure.occurrence));
    Program program;
    Presentation deck = program.Open();
    program.backend->Fail(c.failure);
    EXPECT_EQ(ReadFills(deck), c.seen);
    // After ClearFailures the same deck reads "oooo", so an injected failure leaves nothing behind
    // in the deck's data.
    program.backend->ClearFailures();
    EXPECT_EQ(ReadFills(deck), "oooo");
  }
}

TEST(OfficeFailures, TheErrorNamesTheMember) {
  Program program;
  program.backend->Fail(Failure{"Slide.Export", "Slide2", 0, "disk full"});
  Slides slides = program.Open().Slides();
  const std::string path = std::string(TAVELO_TEST_BINARY_DIR) + "/office_failure_slide.jpg";
  // The owner "Slide2" limits the failure to the second slide, so slide 1 exports to the same path
  // without error.
  EXPECT_NO_THROW(slides.Item(1).Export(path, "jpg"));
  try {
    slides.Item(2).Export(path, "jpg");
    FAIL() << "no failure";
  } catch (const OfficeError& e) {
    EXPECT_EQ(e.Member(), "Slide.Export");
    EXPECT_EQ(e.Reason(), "disk full");
    // what() joins the member and the reason with ": ".
    EXPECT_STREQ(e.what(), "Slide.Export: disk full");
  }
}

TEST(OfficeFailures, OpenAndStartCanFail) {
  Program program;
  // This overload fails only the second call: the fixture-style Open succeeds and the next one
  // throws.
  program.backend->Fail("Presentations.Open", 2);
  EXPECT_NO_THROW(program.Open());
  EXPECT_THROW(program.Open(), OfficeError);
  // A Count of 1 shows that the failed Open added no presentation.
  EXPECT_EQ(program.app.Presentations().Count(), 1);  // the failed open left nothing behind

  program.backend->Fail("Application.WindowState");
  EXPECT_THROW(program.app.SetWindowState(ppWindowMinimized), OfficeError);
  // The throwing setter is still recorded once, under the member name without its Set prefix.
  EXPECT_EQ(program.backend->CallCount("Application.WindowState"), 1);
}

TEST(OfficeFailures, EveryMemberEnteredIsRecorded) {
  Program program;
  Presentation deck = program.Open();
  deck.Slides().Item(1).Shapes().Item(2).Fill().Visible();
  // Calls lists the members in the order they were entered, from Program::Open's
  // Application.Presentations through the whole chain above.
  std::vector<std::string> calls = program.backend->Calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"Application.Presentations", "Presentations.Open", "Presentation.Slides",
                                              "Slides.Item", "Slide.Shapes", "Shapes.Item", "Shape.Fill",
                                              "Fill.Visible"}));
}

}  // namespace
