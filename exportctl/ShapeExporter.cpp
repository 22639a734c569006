// The per-shape exporter: one Object per shape, with the elements that describe it. Until it is
// built, masters and slides are exported without their shapes.
#include "ExportMembers.h"

void CExportMembers::CreateObject(pugi::xml_node, tavelo::office::Shapes, const std::string&, int) {}
