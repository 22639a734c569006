/*
 * Puts the export control behind CExportControlPort. Create has the component layer make the
 * object, and the constructor subscribes this wrapper to the control's events. Each port call then
 * becomes one Invoke by dispatch identifier, with its texts passed by reference so the control can
 * rewrite them. Dispatch failures reach callers as CDispatchError. Status and slide-total events
 * come back through OnEvent into the builder's port and the caller's slide counter, both held by
 * reference, so both must outlive the wrapper.
 */
#include "ExportControl.h"

namespace {
constexpr DISPID kInitPowerPoint = 0x60030000;
constexpr DISPID kOpenPresentation = 0x60030001;
constexpr DISPID kClosePresentation = 0x60030002;
constexpr DISPID kQuitPowerPoint = 0x60030003;
constexpr DISPID kExportXML = 0x60030012;
constexpr DISPID kMp3Duration = 0x60030013;
constexpr DISPID kExportNotes = 0x60030014;
constexpr DISPID kOnStatusChange = 1;
constexpr DISPID kOnTotalSlides = 2;
}  // namespace

// Null when the layer cannot make the object; the layer has then put its reason in error.
std::unique_ptr<C_Vantrel67> C_Vantrel67::Create(CComponentLayer& layer, CBuilderPort& port, int& totalSlides,
                                                 std::string* error) {
  auto control = layer.CreateObject(kClassId, error);
  if (!control) return nullptr;
  return std::unique_ptr<C_Vantrel67>(new C_Vantrel67(std::move(control), port, totalSlides));
}

C_Vantrel67::C_Vantrel67(std::unique_ptr<CDispatchObject> control, CBuilderPort& port, int& totalSlides)
    : m_control(std::move(control)), m_port(port), m_totalSlides(totalSlides) {
  // A control may offer no events; then no subscription is made and m_cookie stays 0.
  if (CConnectionPoint* events = m_control->Events()) m_cookie = events->Advise(this);
}

C_Vantrel67::~C_Vantrel67() {
  if (CConnectionPoint* events = m_control->Events()) events->Unadvise(m_cookie);
}

// Rethrows the layer's exception as the port's own CDispatchError, keeping its text, so the driver
// catches one type whatever layer sits below.
CVariant C_Vantrel67::Call(DISPID id, DispArgs args) {
  try {
    return m_control->Invoke(id, args);
  } catch (const CDispatchException& e) {
    throw CDispatchError(e.what());
  }
}

void C_Vantrel67::initPowerPoint(std::string& strExportPath) { Call(kInitPowerPoint, {CVariant::Ref(strExportPath)}); }

void C_Vantrel67::openPresentation(std::string& strFilename) { Call(kOpenPresentation, {CVariant::Ref(strFilename)}); }

void C_Vantrel67::exportXML(std::string& strFilename, std::string& strExportPath, std::string& templateType) {
  Call(kExportXML, {CVariant::Ref(strFilename), CVariant::Ref(strExportPath), CVariant::Ref(templateType)});
}

void C_Vantrel67::closePresentation() { Call(kClosePresentation, {}); }

void C_Vantrel67::quitPowerPoint() { Call(kQuitPowerPoint, {}); }

std::string C_Vantrel67::mp3Duration(std::string& FileName) {
  return Call(kMp3Duration, {CVariant::Ref(FileName)}).AsText();
}

// A control that lacks this call fails at dispatch; that failure is read as nothing to tell.
std::string C_Vantrel67::exportNotes() {
  try {
    return Call(kExportNotes, {}).AsText();
  } catch (const CDispatchError&) {
    return "";
  }
}

// The main dialog's handlers: the status sets the progress bar and the status line; the total is
// kept for the builder's own progress.
void C_Vantrel67::OnEvent(DISPID id, DispArgs& args) {
  // The argument counts guard against an event of another shape: args[0] is the position, args[1]
  // the top of the range, args[2] the status line.
  if (id == kOnStatusChange && args.size() == 3) {
    m_port.SetProgressRange(0, args[1].I4Value());
    m_port.SetProgressPosition(args[0].I4Value());
    m_port.SetStatusText(args[2].TextValue());
  } else if (id == kOnTotalSlides && args.size() == 1) {
    m_totalSlides = args[0].I4Value();
  }
}
