/*
 * Implements the Vantrel6 control. The constructor creates a Corvane helper object and maps each
 * DISPID of _Vantrel6 to a member. The members drive the presentation program through
 * pptApplication, which openPresentation and closePresentation take from initPowerPoint.
 * powerPointStarted at -1 marks a running program, so initPowerPoint creates it only once and
 * quitPowerPoint lets a later call create another. Each member catches its own errors and hands
 * currentOperation to writeLog, which appends it to the log file in exportFolder. initPowerPoint
 * empties failureCause and exportNotices, and exportNotes reads them back.
 */
#include "Vantrel6.h"

#include "corvane/Corvane.h"
#include "ExportFolder.h"
#include "Mp3Info.h"
#include "PropertyPage.h"

namespace office = tavelo::office;

namespace {
// The failure under way, as " - what went wrong", for the log line: a user who reads that the
// presentation could not be opened also learns why.
std::string FailureReason(const std::string& cause) { return cause.empty() ? "" : " - " + cause; }
}  // namespace

// Without the Corvane object the file helpers below have nothing to call, so construction fails
// with the layer's error text. Each Add ties a DISPID and a name to its argument kinds and to a
// lambda that unpacks DispArgs and wraps the result.
CVantrel6Ctrl::CVantrel6Ctrl(CComponentLayer& layer) : m_layer(layer) {
  std::string error;
  Corvane1 = m_layer.CreateObject(kCorvaneProgId, &error);
  if (!Corvane1) throw std::runtime_error("the Corvane control cannot be created: " + error);

  using vantrel6::kClosePresentation, vantrel6::kExportXML, vantrel6::kInitPowerPoint, vantrel6::kMp3Duration,
      vantrel6::kOpenPresentation, vantrel6::kQuitPowerPoint;
  m_dispatch.Add(kInitPowerPoint, "initPowerPoint", {ArgKind::Text},
                 [this](DispArgs& a) { return CVariant::Bool(initPowerPoint(a[0].TextValue()) != 0); });
  m_dispatch.Add(kOpenPresentation, "openPresentation", {ArgKind::Text}, [this](DispArgs& a) {
    openPresentation(a[0].TextValue());
    return CVariant();
  });
  m_dispatch.Add(kClosePresentation, "closePresentation", {}, [this](DispArgs&) {
    closePresentation();
    return CVariant();
  });
  m_dispatch.Add(kQuitPowerPoint, "quitPowerPoint", {}, [this](DispArgs&) {
    quitPowerPoint();
    return CVariant();
  });
  m_dispatch.Add(kExportXML, "exportXML", {ArgKind::Text, ArgKind::Text, ArgKind::Text}, [this](DispArgs& a) {
    exportXML(a[0].TextValue(), a[1].TextValue(), a[2].TextValue());
    return CVariant();
  });
  m_dispatch.Add(kMp3Duration, "mp3Duration", {ArgKind::Text},
                 [this](DispArgs& a) { return CVariant::Text(mp3Duration(a[0].TextValue())); });
  m_dispatch.Add(vantrel6::kExportNotes, "exportNotes", {}, [this](DispArgs&) { return CVariant::Text(exportNotes()); });
}

CVantrel6Ctrl::~CVantrel6Ctrl() = default;

// The status is copied because the event passes all three arguments by reference, and whatever a
// handler writes into them does not reach the caller.
void CVantrel6Ctrl::FireOnStatusChange(int16_t progressValue, int16_t progressMaxim, const std::string& status) {
  std::string text = status;
  DispArgs args{CVariant::Ref(progressValue), CVariant::Ref(progressMaxim), CVariant::Ref(text)};
  m_events.Fire(vantrel6::kOnStatusChange, args);
}

void CVantrel6Ctrl::FireOnTotalSlides(int16_t totalSlides) {
  DispArgs args{CVariant::Ref(totalSlides)};
  m_events.Fire(vantrel6::kOnTotalSlides, args);
}

// The Corvane helpers take their parameters by value, so each can be passed by reference to the
// Corvane object without touching the caller's strings.
int CVantrel6Ctrl::CorvaneFileExists(std::string path) {
  DispArgs args{CVariant::Ref(path)};
  return Corvane1->Invoke(corvane::kFileExists, args).I4Value();
}

void CVantrel6Ctrl::CorvaneCreateFolder(std::string folder) {
  DispArgs args{CVariant::Ref(folder)};
  Corvane1->Invoke(corvane::kCreateFolder, args);
}

std::string CVantrel6Ctrl::CorvaneFileName(std::string path) {
  int32_t flags = 0;
  DispArgs args{CVariant::Ref(path), CVariant::Ref(flags)};
  return Corvane1->Invoke(corvane::kFileName, args).TextValue();
}

std::string CVantrel6Ctrl::CorvaneCopyFile(std::string source, std::string stem) {
  DispArgs args{CVariant::Ref(source), CVariant::Ref(stem)};
  return Corvane1->Invoke(corvane::kCopyFile, args).TextValue();
}

int16_t CVantrel6Ctrl::initPowerPoint(std::string& strExportPath) {
  LetMessagesRun();
  currentOperation = "InitPowerPoint start. strExportPath=" + strExportPath;
  // A conversion begins here: what the last one noted is done with.
  failureCause.clear();
  exportNotices.clear();
  try {
    FireOnStatusChange(0, 100, "Initializating PowerPoint");
    // Only the first call after a start or a quit creates the application. A repeat call keeps the
    // running one and the first exportFolder, though it still empties the notes.
    if (powerPointStarted != -1) {
      pptApplication = office::CreateApplication();
      currentOperation = "PowerPoint application created. strExprortPath=" + strExportPath;
      pptApplication.SetWindowState(office::ppWindowMinimized);
      pptApplication.SetVisible(office::msoTrue);
      pptApplication.SetWindowState(office::ppWindowMinimized);
      exportFolder = stripTrailingBackslash(strExportPath);
      powerPointStarted = -1;
    }
  } catch (...) {
    // FailureReason adds " - " and the cause that NoteFailure returns, or nothing when that cause
    // is empty.
    writeLog(currentOperation + FailureReason(NoteFailure()));
  }
  return 0;
}

void CVantrel6Ctrl::openPresentation(std::string& strFilename) {
  LetMessagesRun();
  try {
    FireOnStatusChange(0, 100, "Opening Presentation");
    currentOperation = "openPresentation strFilename=" + strFilename;
    office::Presentations presentations = pptApplication.Presentations();
    presentations.Open(strFilename, office::msoFalse, office::msoFalse, office::msoTrue);
    // The slide count is read from the first open presentation, which is the one just opened when
    // no other is open; it is cut to 16 bits.
    slideCount = static_cast<int16_t>(presentations.Item(1).Slides().Count());
    pptApplication.SetWindowState(office::ppWindowMinimized);
  } catch (...) {
    writeLog(currentOperation + FailureReason(NoteFailure()));
  }
}

void CVantrel6Ctrl::closePresentation() {
  LetMessagesRun();
  currentOperation = "closePresentation";
  try {
    FireOnStatusChange(0, 100, "Closing Presentation");
    office::Presentations presentations = pptApplication.Presentations();
    // Marked saved first: nothing is ever written back to the presentation file.
    for (int i = presentations.Count(); i >= 1; --i) {
      office::Presentation presentation = presentations.Item(i);
      presentation.SetSaved(1);
      presentation.Close();
    }
  } catch (...) {
    writeLog(currentOperation);
  }
}

void CVantrel6Ctrl::quitPowerPoint() {
  LetMessagesRun();
  try {
    FireOnStatusChange(0, 100, "Quiting Powerpoint");
    currentOperation = "quitPowerPoint";
    if (powerPointStarted == -1) {
      pptApplication.Quit();
      // The handle is reset and powerPointStarted set to 0 so that a later initPowerPoint starts a
      // new application.
      pptApplication = office::Application();
      powerPointStarted = 0;
    }
    LetMessagesRun();
    FireOnStatusChange(0, 100, "Converting presentation to Flash");
    LetMessagesRun();
  } catch (...) {
    writeLog(currentOperation);
  }
}

std::string CVantrel6Ctrl::mp3Duration(std::string& FileName) {
  LetMessagesRun();
  currentOperation = "mp3Duration FileName=" + FileName;
  // Every step that fails is skipped; no duration read is "0". Nothing is logged.
  bool ok = false;
  int32_t seconds = 0;
  try {
    CMp3Info info;
    ok = info.Open(FileName);
    if (ok) ok = info.ReadInfo();
    if (ok) seconds = info.Duration();
  } catch (...) {
    ok = false;
  }
  // A failed open, a failed read or a throw all give "0", the same text as a duration of zero
  // seconds.
  return ok ? std::to_string(seconds) : "0";
}

std::string CVantrel6Ctrl::exportNotes() const {
  // A failure cause takes the place of all notices. Notices are joined with "\n", and with no
  // notices the answer is an empty text.
  if (!failureCause.empty()) return failureCause;
  std::string text;
  for (const std::string& notice : exportNotices) text += (text.empty() ? "" : "\n") + notice;
  return text;
}

void CVantrel6Ctrl::writeLog(const std::string& text) {
  LetMessagesRun();
  // Texts of one character or less are dropped, and nothing is written before initPowerPoint has
  // set exportFolder. The folder and the log file name are joined with a single "/".
  if (text.size() <= 1 || exportFolder.empty()) return;
  const std::string path =
      exportFolder + (exportFolder.back() == '/' ? "" : "/") + tavelo::exportfolder::kLogFileName;
  AppendLine(path, text);
}
