// The object model's conventions over the in-memory backend: collections from 1, OLE colours,
// points, the program's enumeration values, the members that fail as the program's do, and the
// calls the export control makes to dissolve groups and render pictures and templates.
#include <functional>

#include <gtest/gtest.h>

#include "SampleDeck.h"

namespace {

using namespace officetest;

// Runs call and answers the member of the OfficeError it threw (empty when it threw none).
std::string FailingMember(const std::function<void()>& call) {
  // Only OfficeError is caught; any other exception leaves this function and fails the test.
  try {
    call();
  } catch (const OfficeError& e) {
    return e.Member();
  }
  return {};
}

TEST(OfficeModel, CollectionsCountFromOne) {
  Program program;
  Presentation deck = program.Open();
  Slide second = deck.Slides().Item(2);
  Shape text = second.Shapes().Item(6);
  // The count and item lambdas fetch the collection again on every call, so each check goes
  // through the full chain of members.
  struct Collection {
    std::string member;
    std::function<int()> count;
    std::function<void(int)> item;
  };
  // ColorScheme's indexer is Colors rather than Item, and its errors carry that name.
  const std::vector<Collection> collections = {
      {"Presentations.Item", [&] { return program.app.Presentations().Count(); },
       [&](int i) { program.app.Presentations().Item(i); }},
      {"Slides.Item", [&] { return deck.Slides().Count(); }, [&](int i) { deck.Slides().Item(i); }},
      {"Shapes.Item", [&] { return second.Shapes().Count(); }, [&](int i) { second.Shapes().Item(i); }},
      {"GroupItems.Item", [&] { return second.Shapes().Item(1).GroupItems().Count(); },
       [&](int i) { second.Shapes().Item(1).GroupItems().Item(i); }},
      {"Designs.Item", [&] { return deck.Designs().Count(); }, [&](int i) { deck.Designs().Item(i); }},
      {"Placeholders.Item", [&] { return deck.Slides().Item(1).NotesPage().Shapes().Placeholders().Count(); },
       [&](int i) { deck.Slides().Item(1).NotesPage().Shapes().Placeholders().Item(i); }},
      {"ColorScheme.Colors", [&] { return second.ColorScheme().Count(); },
       [&](int i) { second.ColorScheme().Colors(i); }},
      {"Adjustments.Item", [&] { return deck.Slides().Item(1).Shapes().Item(3).Adjustments().Count(); },
       [&](int i) { deck.Slides().Item(1).Shapes().Item(3).Adjustments().Item(i); }},
      {"RulerLevels.Item", [&] { return text.TextFrame().Ruler().Levels().Count(); },
       [&](int i) { text.TextFrame().Ruler().Levels().Item(i); }},
      {"TabStops.Item", [&] { return text.TextFrame().Ruler().TabStops().Count(); },
       [&](int i) { text.TextFrame().Ruler().TabStops().Item(i); }},
      {"ActionSettings.Item", [&] { return text.TextFrame().TextRange().ActionSettings().Count(); },
       [&](int i) { text.TextFrame().TextRange().ActionSettings().Item(i); }},
  };
  // Indexes 1 and Count must succeed, while 0 and Count+1 must fail and name the collection's
  // indexer; for Slides, with a count of 2, Item(0) and Item(3) both throw "Slides.Item".
  for (const auto& c : collections) {
    SCOPED_TRACE(c.member);
    int count = c.count();
    // ASSERT stops the test on an empty collection, because index 1 would then be out of range
    // too.
    ASSERT_GE(count, 1);
    EXPECT_EQ(FailingMember([&] { c.item(1); }), "");
    EXPECT_EQ(FailingMember([&] { c.item(count); }), "");
    EXPECT_EQ(FailingMember([&] { c.item(0); }), c.member);
    EXPECT_EQ(FailingMember([&] { c.item(count + 1); }), c.member);
  }
  EXPECT_EQ(deck.Slides().Count(), 2);
  EXPECT_EQ(second.ColorScheme().Count(), 8);
  EXPECT_EQ(text.TextFrame().Ruler().Levels().Count(), 5);
}

TEST(OfficeModel, ValuesAreThePrograms) {
  Program program;
  Presentation deck = program.Open();
  Slide first = deck.Slides().Item(1);
  Shape red = first.Shapes().Item(2);
  // RGB packs red into the low byte, so blue lands in the third: RGB(0, 0, 128) is 0x800000.
  EXPECT_EQ(RGB(255, 0, 0), 0x0000FF);  // red in the low byte
  EXPECT_EQ(red.Fill().ForeColor().RGB(), 0x0000FF);
  EXPECT_FLOAT_EQ(red.Fill().Transparency(), 0.25f);
  EXPECT_EQ(red.Fill().Type(), msoFillSolid);
  EXPECT_EQ(red.Fill().Visible(), msoTrue);
  EXPECT_FLOAT_EQ(red.Left(), 100);
  EXPECT_FLOAT_EQ(red.Width(), 200);
  EXPECT_EQ(red.Type(), msoAutoShape);
  EXPECT_EQ(red.AutoShapeType(), msoShapeRectangle);
  EXPECT_EQ(red.Connector(), msoFalse);
  EXPECT_EQ(red.HasTextFrame(), msoTrue);
  EXPECT_EQ(red.Adjustments().Count(), 0);
  // The rounded rectangle has one adjustment, while the plain rectangle above has none.
  EXPECT_FLOAT_EQ(first.Shapes().Item(3).Adjustments().Item(1), 0.16667f);
  EXPECT_EQ(first.Shapes().Item(4).Type(), msoPicture);
  EXPECT_EQ(first.Shapes().Item(4).HasTextFrame(), msoFalse);
  EXPECT_EQ(first.Shapes().Item(1).Type(), msoPlaceholder);
  EXPECT_EQ(first.Shapes().Item(1).PlaceholderFormat().Type(), ppPlaceholderCenterTitle);

  // The sample's slide is 720 x 540 points, i.e. 10 x 7.5 inches.
  EXPECT_FLOAT_EQ(deck.PageSetup().SlideWidth(), 720);
  EXPECT_FLOAT_EQ(deck.PageSetup().SlideHeight(), 540);
  EXPECT_EQ(deck.HasTitleMaster(), msoTrue);
  // Slide 1 uses the title layout and is drawn over the title master; slide 2, a blank layout,
  // uses the slide master.
  EXPECT_EQ(first.Master().Name(), "TitleMaster");
  EXPECT_EQ(deck.Slides().Item(2).Master().Name(), "SlideMaster");
  EXPECT_EQ(first.FollowMasterBackground(), msoTrue);
  EXPECT_EQ(first.DisplayMasterShapes(), msoTrue);
  // Design 1's slide master is the master SampleDeck gave a navy background.
  EXPECT_EQ(deck.Designs().Item(1).SlideMaster().Background().Fill().ForeColor().RGB(), RGB(0, 0, 128));
  EXPECT_EQ(first.ColorScheme().Colors(ppAccent2).RGB(), RGB(0, 102, 204));
  // A slide that follows its master shows the master's background; one that does not, its own.
  deck.TitleMaster().Background().Fill().ForeColor().SetRGB(RGB(0, 96, 0));
  // The change made on the title master shows through slide 1, so a following slide reads its
  // master's background at read time.
  EXPECT_EQ(first.Background().Fill().ForeColor().RGB(), RGB(0, 96, 0));
  EXPECT_EQ(deck.Slides().Item(2).Background().Fill().ForeColor().RGB(), RGB(255, 255, 0));

  Slide second = deck.Slides().Item(2);
  Shape sound = second.Shapes().Item(2);
  EXPECT_EQ(sound.Type(), msoMedia);
  EXPECT_EQ(sound.MediaType(), ppMediaTypeSound);
  EXPECT_EQ(sound.SoundFormat().Type(), ppSoundWAV);
  EXPECT_EQ(sound.SoundFormat().SourceFullName(), "/media/ding.wav");
  Shape movie = second.Shapes().Item(3);
  EXPECT_EQ(movie.MediaType(), ppMediaTypeMovie);
  // A movie's source is read through LinkFormat; SoundFormat fails on it, as the next test checks.
  EXPECT_EQ(movie.LinkFormat().SourceFullName(), "/media/clip.avi");
  EXPECT_EQ(movie.AnimationSettings().PlaySettings().PlayOnEntry(), msoFalse);
  Shape connector = second.Shapes().Item(4);
  // A connector reports msoShapeMixed as its AutoShapeType, and Connector and ConnectorFormat
  // identify it instead.
  EXPECT_EQ(connector.AutoShapeType(), msoShapeMixed);
  EXPECT_EQ(connector.Connector(), msoTrue);
  EXPECT_EQ(connector.ConnectorFormat().Type(), msoConnectorElbow);
  EXPECT_EQ(second.Shapes().Item(5).Type(), msoLine);
  EXPECT_EQ(second.Shapes().Item(5).Line().Visible(), msoTrue);
  EXPECT_EQ(second.Shapes().Item(5).Line().ForeColor().RGB(), RGB(0, 0, 0));

  // Titles and notes as the export reads them.
  ASSERT_EQ(first.Shapes().HasTitle(), msoTrue);
  // Title finds the centre-title placeholder.
  EXPECT_EQ(first.Shapes().Title().TextFrame().TextRange().Text(), "A & B");
  EXPECT_EQ(second.Shapes().HasTitle(), msoFalse);
  Placeholders notes = first.NotesPage().Shapes().Placeholders();
  ASSERT_EQ(notes.Count(), 2);
  // Placeholder 2 of the notes page is the body holding the notes text.
  EXPECT_EQ(notes.Item(2).PlaceholderFormat().Type(), ppPlaceholderBody);
  EXPECT_EQ(notes.Item(2).TextFrame().TextRange().Text(), "Speaker notes");
}

TEST(OfficeModel, MembersFailWhereTheProgramsDo) {
  Program program;
  Presentation deck = program.Open();
  Slide first = deck.Slides().Item(1);
  Slide second = deck.Slides().Item(2);
  Shape red = first.Shapes().Item(2);
  Shape picture = first.Shapes().Item(4);
  struct Case {
    std::string member;
    std::function<void()> call;
  };
  // Each call fails and names its member. The picture has no text frame; Adjustments.Item(2) is
  // one past a count of 1; Paste fails with nothing copied; GIF export, a width of 40000 and PNG
  // shape export are refused; the width setter fails as PageSetup.SlideWidth; a default Shape
  // fails on Name.
  const std::vector<Case> cases = {
      {"Shape.TextFrame", [&] { picture.TextFrame(); }},
      {"Shape.ConnectorFormat", [&] { red.ConnectorFormat(); }},
      {"Adjustments.Item", [&] { first.Shapes().Item(3).Adjustments().Item(2); }},
      {"Shape.SoundFormat", [&] { red.SoundFormat(); }},
      {"Shape.SoundFormat", [&] { second.Shapes().Item(3).SoundFormat(); }},
      {"Shape.MediaType", [&] { red.MediaType(); }},
      {"Shape.LinkFormat", [&] { red.LinkFormat(); }},
      {"Shape.PlaceholderFormat", [&] { red.PlaceholderFormat(); }},
      {"Shape.GroupItems", [&] { red.GroupItems(); }},
      {"Shape.Ungroup", [&] { red.Ungroup(); }},
      {"Fill.GradientStyle", [&] { red.Fill().GradientStyle(); }},
      {"Fill.GradientDegree", [&] { red.Fill().GradientDegree(); }},
      {"Shapes.Title", [&] { second.Shapes().Title(); }},
      {"Shapes.Paste", [&] { first.Shapes().Paste(); }},
      {"Slide.Export", [&] { first.Export("/tmp/never.gif", "gif"); }},
      {"Slide.Export", [&] { first.Export("/tmp/never.jpg", "jpg", 40000, 0); }},
      {"Shape.Export", [&] { red.Export("/tmp/never.png", ppShapeFormatPNG); }},
      {"Presentations.Open", [&] { program.app.Presentations().Open("/decks/missing.ppt"); }},
      {"PageSetup.SlideWidth", [&] { deck.PageSetup().SetSlideWidth(10); }},
      {"Shape.Name", [] { Shape unset; unset.Name(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.member);
    EXPECT_EQ(FailingMember(c.call), c.member);
  }

  // This deck has one slide and no title master.
  DeckBuilder bare("/decks/bare.ppt");
  bare.AddSlide();
  program.backend->AddDeck("/decks/bare.ppt", bare.Build());
  Presentation plain = program.app.Presentations().Open("/decks/bare.ppt", msoFalse, msoFalse, msoFalse);
  EXPECT_EQ(plain.HasTitleMaster(), msoFalse);
  // Without a title master, TitleMaster fails while HasTitleMaster answers msoFalse.
  EXPECT_EQ(FailingMember([&] { plain.TitleMaster(); }), "Presentation.TitleMaster");
}

TEST(OfficeModel, PresentationsOpenAsSeparateCopiesAndClose) {
  Program program;
  Presentations open = program.app.Presentations();
  Presentation shown = program.Open();
  // Opening the same path again gives a second presentation, so Count is 2.
  Presentation working = open.Open(kDeckPath, msoFalse, msoFalse, msoFalse);
  ASSERT_EQ(open.Count(), 2);
  EXPECT_EQ(open.Item(1).FullName(), kDeckPath);
  EXPECT_EQ(open.Item(1).Name(), "sample.ppt");

  working.Slides().Item(1).Shapes().Item(2).Delete();
  EXPECT_EQ(working.Slides().Item(1).Shapes().Count(), 3);
  // Deleting from the working copy leaves the shown one with 4 shapes, so each Open works on its
  // own copy of the deck.
  EXPECT_EQ(shown.Slides().Item(1).Shapes().Count(), 4);

  Shape kept = shown.Slides().Item(1).Shapes().Item(1);
  // Closing from the last index down keeps every Item(i) in range as Count shrinks.
  for (int i = open.Count(); i >= 1; --i) {
    Presentation p = open.Item(i);
    p.SetSaved(1);
    EXPECT_EQ(p.Saved(), msoTrue);
    p.Close();
  }
  EXPECT_EQ(open.Count(), 0);
  // Handles into a closed presentation fail and name the member called on them.
  EXPECT_EQ(FailingMember([&] { kept.Name(); }), "Shape.Name");
  EXPECT_EQ(FailingMember([&] { shown.Slides(); }), "Presentation.Slides");

  program.app.SetWindowState(ppWindowMinimized);
  program.app.SetVisible(msoTrue);
  EXPECT_EQ(program.app.WindowState(), ppWindowMinimized);
  program.app.Quit();
  EXPECT_TRUE(program.backend->HasQuit());
  // After Quit, any call through the application fails.
  EXPECT_EQ(FailingMember([&] { program.app.Presentations(); }), "Application.Presentations");
}

TEST(OfficeModel, GroupsDissolveInPasses) {
  Program program;
  Presentation working = program.app.Presentations().Open(kDeckPath, msoFalse, msoFalse, msoFalse);
  Shapes shapes = working.Slides().Item(2).Shapes();
  int passes = 0;
  for (bool found = true; found; ++passes) {
    found = false;
    // Count is taken at the start of a sweep. In the first sweep it is 6, and ungrouping grows the
    // list to 8, so the last two shapes are first visited in the second sweep. That sweep finds no
    // group and ends the loop with passes at 2.
    int count = shapes.Count();
    for (int i = 1; i <= count; ++i) {
      Shape shape = shapes.Item(i);
      if (shape.Type() == msoGroup) {
        shape.Ungroup();
        found = true;
      }
    }
  }
  // The members take the group's place, so the inner group comes up in the same pass.
  EXPECT_EQ(passes, 2);
  std::vector<std::string> names;
  for (int i = 1; i <= shapes.Count(); ++i) names.push_back(shapes.Item(i).Name());
  EXPECT_EQ(names, (std::vector<std::string>{"Inner A", "Inner B", "Inner Picture", "Sound 3", "Movie 4",
                                             "Connector 5", "Line 6", "Text 7"}));
  // Inner Picture keeps its slide position of 200 once its groups are dissolved.
  EXPECT_FLOAT_EQ(shapes.Item(3).Left(), 200);
}

TEST(OfficeModel, GroupMembersMoveWithTheirGroup) {
  Program program;
  Shape group = program.Open().Slides().Item(2).Shapes().Item(1);
  // The group's box spans its members: from Inner A at 10 to Inner Picture's right edge at 200 +
  // 80 = 280, a width of 270.
  EXPECT_FLOAT_EQ(group.Left(), 10);
  EXPECT_FLOAT_EQ(group.Width(), 270);
  // Moving the group 100 points right moves every member by 100: Inner A goes from 10 to 110 and
  // the nested Inner Picture from 200 to 300.
  group.SetLeft(110);
  EXPECT_FLOAT_EQ(group.GroupItems().Item(1).Left(), 110);
  EXPECT_FLOAT_EQ(group.GroupItems().Item(2).GroupItems().Item(2).Left(), 300);
}

TEST(OfficeModel, TemplateSlidesAreInsertedAndDeleted) {
  Program program;
  Presentation deck = program.Open();
  Slides slides = deck.Slides();
  // Adding at 2 pushes Slide2 to index 3. The title layout puts the new slide on the title master,
  // with no shapes.
  Slide added = slides.Add(2, ppLayoutTitle);
  EXPECT_EQ(slides.Count(), 3);
  EXPECT_EQ(added.SlideIndex(), 2);
  EXPECT_EQ(added.Master().Name(), "TitleMaster");
  EXPECT_EQ(added.Shapes().Count(), 0);

  added.SetFollowMasterBackground(msoFalse);
  // Turning off FollowMasterBackground gives the slide its own background, which starts as the
  // master's green.
  EXPECT_EQ(added.Background().Fill().ForeColor().RGB(), RGB(0, 128, 0));  // the master's, copied
  added.Background().Fill().UserPicture("/tmp/picture.jpg");
  EXPECT_EQ(added.Background().Fill().Type(), msoFillPicture);
  added.Background().Fill().ForeColor().SetRGB(RGB(1, 2, 3));
  added.Background().Fill().BackColor().SetRGB(RGB(4, 5, 6));
  // OneColorGradient makes the fill a one-colour gradient with degree 0.25 and keeps the ForeColor
  // set just before.
  added.Background().Fill().OneColorGradient(msoGradientHorizontal, 1, 0.25f);
  Fill fill = added.Background().Fill();
  EXPECT_EQ(fill.Type(), msoFillGradient);
  EXPECT_EQ(fill.GradientColorType(), msoGradientOneColor);
  EXPECT_FLOAT_EQ(fill.GradientDegree(), 0.25f);
  EXPECT_EQ(fill.ForeColor().RGB(), RGB(1, 2, 3));
  fill.TwoColorGradient(msoGradientFromCenter, 2);
  EXPECT_EQ(fill.GradientColorType(), msoGradientTwoColors);
  EXPECT_EQ(fill.GradientStyle(), msoGradientFromCenter);
  EXPECT_EQ(fill.GradientVariant(), 2);

  added.Delete();
  EXPECT_EQ(slides.Count(), 2);
  // A deleted slide's handle fails, and Slide2 returns to index 2.
  EXPECT_EQ(FailingMember([&] { added.Name(); }), "Slide.Name");
  EXPECT_EQ(slides.Item(2).Name(), "Slide2");

  // The master's slide-number box goes as the export's template mode deletes it.
  Shapes master = deck.SlideMaster().Shapes();
  for (int i = 1; i <= master.Count(); ++i) {
    Shape shape = master.Item(i);
    // The sample's Number box holds this text. The break matters because Delete shifts the later
    // indexes, after which only Master Rect remains.
    if (shape.HasTextFrame() == msoTrue && shape.TextFrame().TextRange().Text() == "\u2039#\u203A") {
      shape.Delete();
      break;
    }
  }
  EXPECT_EQ(master.Count(), 1);
}

// A slide added for a template follows the design of the slide before it, as the program's new
// slides do: a deck of several designs draws each template over its own slide's master.
TEST(OfficeModel, AnAddedSlideTakesTheDesignOfTheSlideBeforeIt) {
  // The second design's master copies the first one's, with a background of RGB(9, 9, 9), and
  // slide 2 is moved to it.
  DeckData data = SampleDeck();
  DesignData second;
  second.name = "Second";
  second.slideMaster = CopyMaster(*data.designs.front().slideMaster);
  second.slideMaster->background->fill.foreColor = RGB(9, 9, 9);
  data.designs.push_back(second);
  data.slides.at(1)->designIndex = 1;
  auto backend = std::make_shared<MemoryBackend>();
  backend->AddDeck(kDeckPath, data);
  Application app = StartApplication(backend);
  Slides slides = app.Presentations().Open(kDeckPath).Slides();
  // Each case gives the insert position, the layout and the expected master background. Each added
  // slide is deleted, so every case starts from the same two slides.
  const struct {
    int at, layout;
    OleColor master;
  } cases[] = {{3, ppLayoutBlank, RGB(9, 9, 9)},    // after slide 2, of the second design
               {2, ppLayoutBlank, RGB(0, 0, 128)},  // after slide 1, of the first
               {2, ppLayoutTitle, RGB(0, 128, 0)},  // its title master
               {1, ppLayoutBlank, RGB(0, 0, 128)}}; // first: the design of the slide it comes before
  for (const auto& c : cases) {
    Slide added = slides.Add(c.at, c.layout);
    EXPECT_EQ(added.Master().Background().Fill().ForeColor().RGB(), c.master) << c.at << " " << c.layout;
    added.Delete();
  }
}

TEST(OfficeModel, ApplicationComesFromTheFactoryInForce) {
  // With no backend factory in force, creating an application fails and names "Application".
  EXPECT_EQ(FailingMember([] { CreateApplication(); }), "Application");
  auto backend = std::make_shared<MemoryBackend>();
  backend->AddDeck(kDeckPath, SampleDeck());
  {
    // While use is alive, CreateApplication starts on backend; both starts are counted. Once the
    // scope ends, creation fails again.
    UseMemoryBackend use(backend);
    Application app = CreateApplication();
    EXPECT_EQ(app.Presentations().Open(kDeckPath).Slides().Count(), 2);
    CreateApplication();
    EXPECT_EQ(backend->Starts(), 2);
  }
  EXPECT_EQ(FailingMember([] { CreateApplication(); }), "Application");
  // SetDefaultBackendFactory returns the factory it replaces, empty here, and is reset to nullptr
  // at the end so later tests in the process find none.
  BackendFactory previous = SetDefaultBackendFactory([backend] { return backend; });
  EXPECT_FALSE(previous);
  // A new application on the same backend starts with no presentations open, although an earlier
  // application opened one.
  EXPECT_EQ(CreateApplication().Presentations().Count(), 0);
  SetDefaultBackendFactory(nullptr);
}

}  // namespace
