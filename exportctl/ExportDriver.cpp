// exportXML: the export folder, the working copy, pictures rendered beforehand, and structure.xml
// with its page setup, masters and slides.
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "ExportFolder.h"
#include "ExportMembers.h"
#include "StructureSchema.h"
#include "StructureValues.h"
#include "office/OfficeError.h"
#include "platform/FileSystem.h"

namespace office = tavelo::office;
namespace sv = tavelo::structure;
namespace ef = tavelo::exportfolder;

namespace {

// Status texts handed to FireOnStatusChange together with a done and a total count; each phase of
// exportXML reports under one of them, and the slide-preparing phase counts up to six.
constexpr char kPreparingImages[] = "Preparing images for export";
constexpr char kExportingImages[] = "Exporting images";
constexpr char kPreparingSlides[] = "Preparing slides for export";
constexpr char kExportingSlides[] = "Exporting all presentation slides";

// The slide-number field as the program shows it: Chr(139) "#" Chr(155) of code page 1252.
constexpr char kSlideNumberField[] = "\xE2\x80\xB9#\xE2\x80\xBA";

// Halves to the even neighbour, as the program rounds.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// The result is relative to the export folder and joined with a backslash. It is the form kept in
// renderedPictures, pictureUse and templateSlides. DeleteExportFile turns the backslashes back
// into slashes before it removes a file.
std::string ImagesPath(const std::string& name) { return std::string(ef::kImagesFolder) + "\\" + name; }

}  // namespace

CExportMembers::CExportMembers() = default;

// Must be called only from inside a catch handler: the bare throw rethrows the exception being
// handled, and with none in flight the program terminates. Only the first recorded cause is kept.
// The text returned is what() of the exception, and is empty for exceptions not derived from
// std::exception, which also leave failureCause as it was.
std::string CExportMembers::NoteFailure() {
  std::string cause, said;
  try {
    throw;
  } catch (const office::OfficeError& e) {
    said = e.what();
    cause = e.Reason().empty() ? said : e.Reason();  // the member's name tells a user nothing
  } catch (const std::exception& e) {
    cause = said = e.what();
  } catch (...) {
  }
  if (failureCause.empty()) failureCause = cause;
  return said;
}
CExportMembers::~CExportMembers() = default;

// Once an exportXML call has ended, EndDeadline has set exportDeadline_ to the largest time point,
// so this check cannot fire between exports.
void CExportMembers::CheckExportTime() const {
  if (Now() > exportDeadline_)
    throw ExportTimeLimitError("the export did not finish within its time limit of " +
                               std::to_string(exportTimeLimit.count()) + " seconds");
}

// Probes the program by asking for its presentation count. Any exception counts as no answer.
// reason may be null, and it is filled only from a std::exception; other exceptions leave it as it
// was.
bool CExportMembers::ProgramAnswers(std::string* reason) {
  try {
    pptApplication.Presentations().Count();
    return true;
  } catch (const std::exception& e) {
    if (reason) *reason = e.what();
  } catch (...) {
  }
  return false;
}

// Expects exportFolder to end in a separator, as the folder paths built in exportXML do. The
// result of unlink is ignored, so a file that is already gone is no error.
void CExportMembers::DeleteExportFile(const std::string& relativePath) {
  std::string path = exportFolder;
  for (char c : relativePath) path += c == '\\' ? '/' : c;
  ::unlink(path.c_str());
}

// Repeats whole passes until one finds no group, because ungrouping a nested group brings out its
// inner groups as new shapes. Each pass reads the count once, and shapes added after that are
// reached by the next pass. The time check bounds the loop by the export deadline.
void CExportMembers::DissolveGroups(office::Shapes shapes) {
  for (bool found = true; found;) {
    found = false;
    const int n = shapes.Count();
    for (int i = 1; i <= n; ++i) {
      CheckExportTime();
      office::Shape shape = shapes.Item(i);
      if (shape.Type() == office::msoGroup) {
        shape.Ungroup();
        found = true;
      }
    }
  }
}

// Scales a too-small box up so that its smaller side reaches 72 points, keeping the ratio. For
// example, w=36 and h=144 give f=0.5 and a size of 72 by 288, and w=100 and h=18 give f=0.25 and
// 400 by 72. A zero or negative side makes f non-positive, which falls back to 1 and leaves the
// size as it is.
ScratchSize ScratchSlideSize(double w, double h) {
  double f = 1;
  if (h < 72) f = h / 72;
  if (w < 72 && w / 72 < f) f = w / 72;
  if (f <= 0) f = 1;
  return {RoundEven(w / f), RoundEven(h / f)};
}

// For each picture shape, opens a scratch presentation whose single slide has the shape's size,
// pastes a copy through the clipboard, stretches it over the slide and exports the slide as an
// image. Each result is recorded in renderedPictures with its page key and shape id, and in
// pictureUse with a use mark of 0. renderCounter_ keeps file names distinct across all calls of
// one export, and exportXML resets it.
void CExportMembers::RenderPictures(office::Shapes shapes, const std::string& pageKey) {
  const int n = shapes.Count();
  for (int i = 1; i <= n; ++i) {
    LetMessagesRun();
    CheckExportTime();
    office::Shape shape = shapes.Item(i);
    if (shape.Type() != office::msoPicture) continue;
    // The picture covers the shape's drawing, turned as it is; one that lets what lies below show
    // through is kept as a PNG.
    float width = shape.Width(), height = shape.Height();
    bool png = false;
    try {
      width = shape.BoundWidth();
      height = shape.BoundHeight();
    } catch (...) {
    }
    try {
      png = shape.PictureFormat().TransparentBackground() == office::msoTrue;
    } catch (...) {
    }
    const ScratchSize size = ScratchSlideSize(width, height);
    const int H = size.height, W = size.width;
    // The scratch presentation has no window.
    office::Presentation scratch = pptApplication.Presentations().Add(office::msoFalse);
    try {
      office::PageSetup page = scratch.PageSetup();
      page.SetSlideSize(office::ppSlideSizeCustom);
      page.SetSlideHeight(static_cast<float>(H));
      page.SetSlideWidth(static_cast<float>(W));
      office::Slide slide = scratch.Slides().Add(1, office::ppLayoutBlank);
      shape.Copy();
      office::Shape pasted = slide.Shapes().Paste();
      pasted.SetLeft(0);
      pasted.SetTop(0);
      pasted.SetHeight(static_cast<float>(H));
      pasted.SetWidth(static_cast<float>(W));
      // Incremented before the name is built, so the first rendered file carries number 1.
      ++renderCounter_;
      const std::string path =
          exportFolder + ef::kImagesFolder + "/" + ef::RenderedPictureFileName(renderCounter_, png ? "png" : "jpg");
      slide.Export(path, png ? "png" : "jpg");
      // Marking the scratch presentation saved lets Close discard it without asking.
      scratch.SetSaved(1);
      scratch.Close();
      const std::string picturePath = ImagesPath(CorvaneFileName(path));
      renderedPictures.push_back(RenderedPicture{shape.Name(), picturePath, -1, pageKey, shape.Id()});
      pictureUse.push_back({picturePath, 0});
    } catch (...) {
      try {
        scratch.SetSaved(1);
        scratch.Close();
      } catch (...) {
      }
      throw;
    }
  }
}

// Opens the file a second time as a working copy, dissolves its groups and renders its pictures,
// then builds structure.xml from the page setup, the masters and every slide, removes unused
// pictures and saves. Any exception inside the try ends in failureCause and the log instead of
// propagating. strExportPath is overwritten with the export folder, so the caller sees the new
// path.
void CExportMembers::exportXML(std::string& strFilename, std::string& strExportPath, std::string& templateType) {
  LetMessagesRun();
  sv::StructureDocument doc;
  bool firstNameMade = false;
  std::string lostReason;
  // The limit holds from here to the end of this call.
  exportDeadline_ = Now() + exportTimeLimit;
  // Runs on every exit from exportXML, including the early return and the caught failures, so the
  // deadline never outlives the call.
  struct EndDeadline {
    std::chrono::steady_clock::time_point& deadline;
    ~EndDeadline() { deadline = std::chrono::steady_clock::time_point::max(); }
  } endDeadline{exportDeadline_};
  // After the first slide's Name a failing step is skipped, unless the program no longer answers
  // or the time is up.
  const auto step = [&](auto&& body) {
    try {
      CheckExportTime();
      body();
    } catch (const ExportAbandoned&) {
      throw;
    } catch (...) {
      if (!firstNameMade) throw;
      if (!ProgramAnswers(&lostReason)) throw LostProgramError(lostReason);
    }
  };
  try {
    // A file that does not exist ends the call silently, with no log entry and no failure cause.
    if (CorvaneFileExists(strFilename) == 0) return;
    currentOperation = "exportXML strFilename=" + strFilename + " strExportPath=" + strExportPath;
    // Only "false" asks for the masters' own shapes; anything else renders templates.
    templateMode = templateType != "false" ? -1 : 0;

    // From here the log goes to the export folder.
    const std::string destination = strExportPath;
    const std::string folder = ef::ExportFolderPath(strExportPath, strFilename);
    strExportPath = folder;
    exportFolder = folder;
    // The destination's missing levels are made as ever; what stands there is the user's choice.
    if (!destination.empty()) CorvaneCreateFolder(destination);
    // Real folders, each of them: a link planted at the name would have the office write the
    // pictures and sounds wherever it points. It is replaced, never followed.
    for (const std::string& path : {folder, folder + ef::kImagesFolder + "/", folder + ef::kSoundsFolder + "/",
                                    folder + ef::kVideoFolder + "/"}) {
      // MakeRealFolder gets each path without its trailing slash. A non-empty answer is the reason
      // for failure.
      if (const std::string why = MakeRealFolder(path.substr(0, path.size() - 1)); !why.empty())
        throw std::runtime_error("the folder " + path + " cannot be created: " + why);
      CorvaneCreateFolder(path);
    }
    // A structure of an earlier export must not stand for this one when it fails.
    ::unlink((folder + ef::kStructureFileName).c_str());

    office::Presentations presentations = pptApplication.Presentations();
    // openedCopy is the first presentation the program already has open. workingCopy is a second
    // opening of the file, not read-only and without a window; its groups get dissolved and its
    // pictures rendered, while most of the structure is read from openedCopy.
    openedCopy = presentations.Item(1);
    workingCopy = presentations.Open(strFilename, office::msoFalse, office::msoFalse, office::msoFalse);
    // The slide count is taken from openedCopy, and the image loop below indexes the working
    // copy's slides up to that same count.
    const int n = openedCopy.Slides().Count();
    FireOnTotalSlides(static_cast<int16_t>(n));
    for (const std::string& note : openedCopy.ImportNotes()) exportNotices.push_back(note);

    // Groups of the working copy dissolved, so that their pictures are rendered one by one.
    office::Slides workingSlides = workingCopy.Slides();
    for (int s = 1; s <= n; ++s) {
      currentSlide = s;
      FireOnStatusChange(static_cast<int16_t>(s - 1), static_cast<int16_t>(n), kPreparingImages);
      LetMessagesRun();
      DissolveGroups(workingSlides.Item(s).Shapes());
      FireOnStatusChange(static_cast<int16_t>(s), static_cast<int16_t>(n), kPreparingImages);
    }
    DissolveGroups(workingCopy.SlideMaster().Shapes());
    if (workingCopy.HasTitleMaster() == office::msoTrue) DissolveGroups(workingCopy.TitleMaster().Shapes());

    // Picture shapes rendered to JPEG: slide master, title master, then every slide.
    renderCounter_ = 0;
    renderedPictures.clear();
    pictureUse.clear();
    RenderPictures(workingCopy.SlideMaster().Shapes(), "SlideMaster");
    if (workingCopy.HasTitleMaster() == office::msoTrue) RenderPictures(workingCopy.TitleMaster().Shapes(), "TitleMaster");
    // Recounted on the working copy for the rendering loop.
    const int m = workingSlides.Count();
    for (int s = 1; s <= m; ++s) {
      currentSlide = s;
      FireOnStatusChange(static_cast<int16_t>(s - 1), static_cast<int16_t>(m), kExportingImages);
      RenderPictures(workingSlides.Item(s).Shapes(), "Slide" + std::to_string(s));
      FireOnStatusChange(static_cast<int16_t>(s), static_cast<int16_t>(m), kExportingImages);
    }

    FireOnStatusChange(0, 6, kPreparingSlides);
    currentOperation = "exportXML End Folder structure, strFilename=" + strFilename + " strExportPath=" + folder;
    // document points at this call's local document and is reset after the catch blocks, so the
    // members that use it may only run inside this call.
    document = &doc;
    const pugi::xml_node root = doc.Root();
    // These counters number files and objects afresh for each export.
    pictureFillCounter = 0;
    objectCounter = 0;
    autoShapeCounter = 0;
    soundCounter = 0;
    slideNumber = 0;
    templateSlides.clear();
    templateCount = 0;

    FireOnStatusChange(1, 6, kPreparingSlides);
    const pugi::xml_node pageSetup = sv::StructureDocument::AppendElement(root, sv::kPageSetup);
    XmlValue width = sv::FormatSingle(workingCopy.PageSetup().SlideWidth());
    sv::StructureDocument::AppendValue(pageSetup, sv::kSlideWidth, formatXmlValue(width));
    FireOnStatusChange(2, 6, kPreparingSlides);
    XmlValue height = sv::FormatSingle(workingCopy.PageSetup().SlideHeight());
    sv::StructureDocument::AppendValue(pageSetup, sv::kSlideHeight, formatXmlValue(height));

    office::Slides slides = openedCopy.Slides();
    // Only slides that show master shapes count. Any such slide on a master not named
    // "SlideMaster" marks slot 0, and any other such slide marks slot 1.
    masterUsage = {0, 0};
    for (int s = 1; s <= n; ++s) {
      office::Slide slide = slides.Item(s);
      if (slide.DisplayMasterShapes() != office::msoTrue) continue;
      if (slide.Master().Name() != "SlideMaster")
        masterUsage[0] = -1;
      else
        masterUsage[1] = -1;
    }

    // Template mode replaces both masters with rendered pictures. Otherwise the masters' own
    // backgrounds and shapes are written.
    if (templateMode == -1) {
      ExportTemplateMasters(root);
    } else {
      FireOnStatusChange(3, 6, kPreparingSlides);
      const pugi::xml_node slideMaster = sv::StructureDocument::AppendElement(root, sv::kSlideMaster);
      FireOnStatusChange(4, 6, kPreparingSlides);
      CreateBackground(sv::StructureDocument::AppendElement(slideMaster, sv::kBackground),
                       openedCopy.SlideMaster().Background(), 0);
      FireOnStatusChange(5, 6, kPreparingSlides);
      FireOnStatusChange(6, 6, kPreparingSlides);
      // The flag is -1 only while the slide master's shapes are written.
      exportingSlideMaster = -1;
      CreateObject(slideMaster, openedCopy.SlideMaster().Shapes(), exportFolder, 1);
      exportingSlideMaster = 0;

      // The title master's progress restarts at 3 of 6.
      FireOnStatusChange(3, 6, kPreparingSlides);
      const pugi::xml_node titleMaster = sv::StructureDocument::AppendElement(root, sv::kTitleMaster);
      if (openedCopy.HasTitleMaster() == office::msoTrue) {
        FireOnStatusChange(4, 6, kPreparingSlides);
        CreateBackground(sv::StructureDocument::AppendElement(titleMaster, sv::kBackground),
                         openedCopy.TitleMaster().Background(), 0);
        FireOnStatusChange(5, 6, kPreparingSlides);
        FireOnStatusChange(6, 6, kPreparingSlides);
        exportingTitleMaster = -1;
        CreateObject(titleMaster, workingCopy.TitleMaster().Shapes(), exportFolder, 1);
        exportingTitleMaster = 0;
      } else {
        FireOnStatusChange(4, 6, kPreparingSlides);
        CreateBackground(sv::StructureDocument::AppendElement(titleMaster, sv::kBackground),
                         openedCopy.SlideMaster().Background(), 0);
      }
    }

    for (int i = 0; i < n; ++i) {
      const int s = i + 1;
      // currentSlide is zero-based in this loop, unlike the one-based image loops above.
      currentSlide = i;
      FireOnStatusChange(static_cast<int16_t>(i), static_cast<int16_t>(n), kExportingSlides);
      LetMessagesRun();
      slideNumber = s;
      // Kept without the slide count so that the notes step can append its own suffix.
      const std::string slideOperation = "exportXML strFilename=" + strFilename + " strExportPath=" + folder;
      currentOperation = slideOperation + " nr_slides=" + std::to_string(n);

      pugi::xml_node slideElement;
      office::Slide slide;
      step([&] {
        slideElement = sv::StructureDocument::AppendElement(root, sv::kSlide);
        slide = slides.Item(s);
        std::string name = "Slide" + std::to_string(s);
        // The slide list and the control bar show the title on one line, as typed; an empty title
        // placeholder, which the slide does not show, leaves the slide its number.
        if (slide.Shapes().HasTitle() == office::msoTrue) {
          std::string title = sv::OneLineTitle(slide.Shapes().Title().TextFrame().TextRange().Text());
          // Ampersands are escaped before the value reaches noValidTag and TypedTextXML.
          if (!title.empty()) name = pReplace(title, "&", "&amp;");
        }
        if (name.empty()) name = ".";
        noValidTag(name);
        TypedTextXML(name);
        XmlValue value = name;
        sv::StructureDocument::AppendValue(slideElement, sv::kName, formatXmlValue(value));
        firstNameMade = true;
      });
      step([&] {
        pugi::xml_node background = sv::StructureDocument::AppendElement(slideElement, sv::kBackground);
        CreateBackground(background, slide.Background(), s);
      });
      step([&] {
        std::string displayMaster;
        if (templateMode == -1)
          displayMaster = slide.DisplayMasterShapes() == office::msoTrue ? templateSlides.at(i).kindName : sv::word::kNoMasterShapes;
        else
          displayMaster = (slide.DisplayMasterShapes() == office::msoTrue ? slide.Master().Name() : std::string(sv::word::kNoMasterShapes)) + "1";
        sv::StructureDocument::AppendValue(slideElement, sv::kDisplayMaster, displayMaster);
      });
      step([&] {
        std::string notes;
        // When several body placeholders exist, the last one's text becomes the notes.
        office::Placeholders placeholders = slide.NotesPage().Shapes().Placeholders();
        const int count = placeholders.Count();
        for (int k = 1; k <= count; ++k) {
          currentOperation = slideOperation + " NotesPage=" + std::to_string(k);
          office::Shape placeholder = placeholders.Item(k);
          if (placeholder.PlaceholderFormat().Type() == office::ppPlaceholderBody)
            notes = placeholder.TextFrame().TextRange().Text();
        }
        pReplace(notes, "&", "&amp;");
        noValidTag(notes);
        TypedTextXML(notes);
        XmlValue value = notes;
        sv::StructureDocument::AppendValue(slideElement, sv::kNotes, formatXmlValue(value));
      });
      step([&] {
        LetMessagesRun();
        CreateObject(slideElement, slide.Shapes(), exportFolder, 4);
      });
      step([&] { FireOnStatusChange(static_cast<int16_t>(i + 1), static_cast<int16_t>(n), kExportingSlides); });
    }

    // Every picture whose use mark is still not -1 is deleted from the images folder.
    for (const PictureUse& use : pictureUse)
      if (use.used != -1) DeleteExportFile(use.picturePath);
    currentOperation = "exportXML savetofile, strFilename=" + strFilename + " strExportPath=" + folder;
    // A program that died during the last shapes leaves them out: no structure stands for it then.
    if (!ProgramAnswers(&lostReason)) throw LostProgramError(lostReason);
    // An empty answer from SaveCause means the file was written.
    if (const std::string why = doc.SaveCause(exportFolder + ef::kStructureFileName); !why.empty())
      throw std::runtime_error(exportFolder + ef::kStructureFileName + " cannot be written: " + why);
  } catch (const ExportTimeLimitError& e) {
    if (failureCause.empty()) failureCause = e.what();
    writeLog(currentOperation + " - " + e.what() + "; the export was abandoned");
  } catch (const LostProgramError& e) {
    const std::string cause = "the presentation program no longer answers (" + std::string(e.what()) + ")";
    if (failureCause.empty()) failureCause = cause;
    writeLog(currentOperation + " - " + cause + "; the export was abandoned");
  } catch (...) {
    // Still inside the handler, so NoteFailure can rethrow and classify the exception.
    NoteFailure();
    std::string reason;
    // If the program still answers, only the operation under way is logged, since the cause is
    // already in failureCause.
    if (ProgramAnswers(&reason)) {
      writeLog(currentOperation);
    } else {
      const std::string cause = "the presentation program no longer answers (" + reason + ")";
      if (failureCause.empty()) failureCause = cause;
      writeLog(currentOperation + " - " + cause + "; the export was abandoned");
    }
  }
  document = nullptr;
}

// Removes the slide-number field from each master of openedCopy. For every slide, it then inserts
// a temporary slide of the matching layout right after it, copies the slide's own background and
// exports the result as a picture. The temporary slide is deleted before the next iteration, so
// slide s+1 is again the original next slide. Finally it writes one master element, or an empty
// marker, for each kind and template number.
void CExportMembers::ExportTemplateMasters(pugi::xml_node root) {
  // The slide-number field of each master goes: the template pictures show the slide alone.
  for (int which = 0; which < 2; ++which) {
    // The second pass handles the title master and only runs when one exists.
    if (which == 1 && openedCopy.HasTitleMaster() != office::msoTrue) break;
    office::Shapes shapes = which == 0 ? openedCopy.SlideMaster().Shapes() : openedCopy.TitleMaster().Shapes();
    const int count = shapes.Count();
    for (int k = 1; k <= count; ++k) {
      office::Shape shape = shapes.Item(k);
      if (shape.HasTextFrame() == office::msoTrue &&
          shape.TextFrame().TextRange().Text() == kSlideNumberField) {
        shape.Delete();
        break;
      }
    }
  }

  office::Slides slides = openedCopy.Slides();
  const int n = slides.Count();
  // At least 1 so that the export size is never zero.
  const int stageWidth = std::max(1, static_cast<int>(std::lround(workingCopy.PageSetup().SlideWidth())));
  const int stageHeight = std::max(1, static_cast<int>(std::lround(workingCopy.PageSetup().SlideHeight())));
  for (int s = 1; s <= n; ++s) {
    CheckExportTime();
    office::Slide slide = slides.Item(s);
    const std::string kind = slide.Master().Name() != "SlideMaster" ? sv::kTitleMaster : sv::kSlideMaster;
    office::Slide copy = slides.Add(s + 1, kind == sv::kTitleMaster ? office::ppLayoutTitle : office::ppLayoutBlank);
    office::Fill fill = slide.Background().Fill();
    const int t = fill.Type();
    // A background is copied only for slides that do not follow the master. A picture fill goes
    // through a scratch JPEG set as the user picture. A gradient copies both colours and its
    // style. The other listed fill types copy only the foreground colour, and any remaining type
    // leaves the temporary slide on the master's background.
    const bool ownBackground = slide.FollowMasterBackground() != office::msoTrue;
    std::string scratchPicture;
    if (ownBackground) {
      if (t == office::msoFillPicture) {
        ++pictureFillCounter;
        const std::string path =
            exportFolder + ef::kImagesFolder + "/" + ef::TemplateScratchFileName(pictureFillCounter);
        slide.Background().Export(path, office::ppShapeFormatJPG);
        scratchPicture = ImagesPath(CorvaneFileName(path));
        copy.SetFollowMasterBackground(office::msoFalse);
        copy.Background().Fill().UserPicture(exportFolder + ef::kImagesFolder + "/" + CorvaneFileName(path));
      } else if (t == office::msoFillGradient) {
        copy.SetFollowMasterBackground(office::msoFalse);
        office::Fill target = copy.Background().Fill();
        target.ForeColor().SetRGB(fill.ForeColor().RGB());
        target.BackColor().SetRGB(fill.BackColor().RGB());
        if (fill.GradientColorType() == office::msoGradientOneColor)
          target.OneColorGradient(fill.GradientStyle(), fill.GradientVariant(), fill.GradientDegree());
        else
          target.TwoColorGradient(fill.GradientStyle(), fill.GradientVariant());
      } else if (t == office::msoFillSolid || t == office::msoFillPatterned || t == office::msoFillTextured ||
                 t == office::msoFillBackground || t == office::msoFillMixed) {
        copy.SetFollowMasterBackground(office::msoFalse);
        copy.Background().Fill().ForeColor().SetRGB(fill.ForeColor().RGB());
      }
    }
    const std::string path = exportFolder + ef::kImagesFolder + "/" + ef::TemplatePictureFileName(s);
    // Twice the stage's size, two pixels a point: the player shrinks a picture by sampling it
    // between pixels, which at exactly half size averages each two by two as the office's own
    // renderer averages, where at other sizes the master's fine textures and thin lines come out as
    // other patterns than the office's.
    copy.Export(path, "jpg", 2 * stageWidth, 2 * stageHeight);
    TemplateSlide record{kind, ImagesPath(CorvaneFileName(path))};
    copy.Delete();
    // The scratch background picture is needed only until the template picture has been exported.
    if (!scratchPicture.empty()) DeleteExportFile(scratchPicture);
    // Slides with the same template picture share one master element.
    bool shared = false;
    // A record whose picture path matches an earlier one takes over that earlier kind name.
    // Otherwise the kind gets the next number, with one counter shared by both kinds, so the first
    // two new records become the kind plus 1 and the kind plus 2.
    for (const TemplateSlide& earlier : templateSlides)
      if (earlier.picturePath == record.picturePath) {
        record.kindName = earlier.kindName;
        shared = true;
        break;
      }
    if (!shared) record.kindName += std::to_string(++templateCount);
    templateSlides.push_back(record);
  }

  const float slideWidth = workingCopy.PageSetup().SlideWidth();
  const float slideHeight = workingCopy.PageSetup().SlideHeight();
  // For each number, the records are matched on the text after their first 11 characters, and the
  // kind is tested on those 11 characters. For example, with the slide kind plus 1 and the title
  // kind plus 2, the slide pass writes a master for 1 and a no-slide-master marker for 2, and the
  // title pass does the reverse.
  for (const char* kind : {sv::kSlideMaster, sv::kTitleMaster}) {
    for (int number = 1; number <= templateCount; ++number) {
      const TemplateSlide* last = nullptr;
      bool ofKind = false;
      for (const TemplateSlide& t : templateSlides) {
        if (t.kindName.size() < 11 || t.kindName.substr(11) != std::to_string(number)) continue;
        last = &t;
        if (t.kindName.compare(0, 11, kind) == 0) ofKind = true;
      }
      if (!ofKind) {
        sv::StructureDocument::AppendElement(root, kind == std::string(sv::kSlideMaster) ? sv::kNoSlideMaster : sv::kNoTitleMaster);
        continue;
      }
      FireOnStatusChange(4, 6, kPreparingSlides);
      const pugi::xml_node master = sv::StructureDocument::AppendElement(root, kind);
      CreateBackground(sv::StructureDocument::AppendElement(master, sv::kBackground),
                       openedCopy.Designs().Item(1).SlideMaster().Background(), 0);
      const pugi::xml_node object = sv::StructureDocument::AppendObject(master, ++objectCounter);
      std::string src = last->picturePath;
      // The picture of the last record with this number is laid over the whole slide, at the slide
      // size rounded half to even.
      AddImage(object, src, std::string("templateImage"), RoundEven(slideWidth), RoundEven(slideHeight), 0, 0);
    }
  }
}
