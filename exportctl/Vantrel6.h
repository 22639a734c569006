// Vantrel6, the export control: keeps one presentation program across calls, opens the
// presentation, runs the export and answers the length of MP3 files. It reports progress through
// two events and never reports a failure to its caller: every method catches its own errors,
// writes the operation under way to log.txt and returns normally.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ExportMembers.h"
#include "office/Office.h"
#include "platform/Component.h"

inline constexpr char kVantrel6ClassId[] = "{A861DD2B-BBCF-4C33-872D-8E957D6D7200}";
inline constexpr char kVantrel6ProgId[] = "Tavelo.Vantrel6";
inline constexpr char kVantrel6TypeLibId[] = "{07F3B51F-14B1-47CE-9E2C-D63DC5421B0F}";

namespace vantrel6 {
// Methods of _Vantrel6.
inline constexpr DISPID kInitPowerPoint = 0x60030000;
inline constexpr DISPID kOpenPresentation = 0x60030001;
inline constexpr DISPID kClosePresentation = 0x60030002;
inline constexpr DISPID kQuitPowerPoint = 0x60030003;
inline constexpr DISPID kExportXML = 0x60030012;
inline constexpr DISPID kMp3Duration = 0x60030013;
// Why the last conversion's calls failed, or what the export had to change to go through.
inline constexpr DISPID kExportNotes = 0x60030014;
// Events of __Vantrel6.
inline constexpr DISPID kOnStatusChange = 1;
inline constexpr DISPID kOnTotalSlides = 2;
}  // namespace vantrel6

class CVantrel6Ctrl : public CDispatchObject, public CExportMembers {
 public:
  // Places its Corvane control through the layer; throws when it cannot.
  explicit CVantrel6Ctrl(CComponentLayer& layer);
  ~CVantrel6Ctrl() override;
  CConnectionPoint* Events() override { return &m_events; }

  int16_t initPowerPoint(std::string& strExportPath);
  void openPresentation(std::string& strFilename);
  void closePresentation();
  void quitPowerPoint();
  std::string mp3Duration(std::string& FileName);
  // The cause of the first failure since initPowerPoint, else the export's notices, one a line.
  std::string exportNotes() const;

  // The error log: the text as one line of log.txt in exportFolder.
  void writeLog(const std::string& text) override;

  void LetMessagesRun() override { m_layer.PumpMessages(); }
  int CorvaneFileExists(std::string path) override;
  void CorvaneCreateFolder(std::string folder) override;
  std::string CorvaneFileName(std::string path) override;
  std::string CorvaneCopyFile(std::string source, std::string stem) override;
  void FireOnStatusChange(int16_t progressValue, int16_t progressMaxim, const std::string& status) override;
  void FireOnTotalSlides(int16_t totalSlides) override;

 private:
  CComponentLayer& m_layer;
  CConnectionPoint m_events;
  std::unique_ptr<CDispatchObject> Corvane1;
};
