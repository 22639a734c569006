// C_Vantrel67: the export control as the driver reaches it, created by class identifier through
// the component layer and called by dispatch identifier. Its events go to the builder's port.
#pragma once

#include <memory>
#include <string>

#include "BuilderPort.h"
#include "platform/Component.h"
#include "ConversionDriver.h"

class C_Vantrel67 : public CExportControlPort, private CEventSink {
 public:
  static constexpr char kClassId[] = "{A861DD2B-BBCF-4C33-872D-8E957D6D7200}";

  // Null with the reason when the control cannot be created. Progress goes to port, the slide
  // total to totalSlides.
  static std::unique_ptr<C_Vantrel67> Create(CComponentLayer& layer, CBuilderPort& port, int& totalSlides,
                                             std::string* error);
  ~C_Vantrel67() override;

  // A dispatch error becomes CDispatchError.
  void initPowerPoint(std::string& strExportPath) override;
  void openPresentation(std::string& strFilename) override;
  void exportXML(std::string& strFilename, std::string& strExportPath, std::string& templateType) override;
  void closePresentation() override;
  void quitPowerPoint() override;
  std::string mp3Duration(std::string& FileName) override;
  // A control without the call tells nothing.
  std::string exportNotes() override;

 private:
  C_Vantrel67(std::unique_ptr<CDispatchObject> control, CBuilderPort& port, int& totalSlides);
  CVariant Call(DISPID id, DispArgs args);
  void OnEvent(DISPID id, DispArgs& args) override;

  std::unique_ptr<CDispatchObject> m_control;
  CBuilderPort& m_port;
  int& m_totalSlides;
  uint32_t m_cookie = 0;
};

// The program folder's component libraries, registered from there when they are not yet.
inline const std::vector<std::string> kProgramComponents = {"libCorvane.so", "libVantrel6.so"};
