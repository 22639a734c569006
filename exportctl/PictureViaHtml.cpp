// The control's picture export through an HTML page: what format the presentation program keeps a
// picture in, as the file name its web page gives it.
#include "ExportMembers.h"

#include <exception>

namespace office = tavelo::office;

namespace {

// The file name in the first `<v:imagedata src="...">` of a page; "" when there is none.
std::string FirstImageDataFile(const std::string& page) {
  static const std::string kImageData = "<v:imagedata src=\"";
  const size_t start = page.find(kImageData);
  if (start == std::string::npos) return "";
  const size_t from = start + kImageData.size();
  const size_t end = page.find('"', from);
  return end == std::string::npos ? std::string() : page.substr(from, end - from);
}

}  // namespace

std::string CExportMembers::exportPictureViaHtml(office::Shape shape) {
  LetMessagesRun();
  currentOperation = "exportPictureViaHtml";
  office::Presentation scratch;
  std::string extension;
  try {
    shape.Copy();
    scratch = pptApplication.Presentations().Add(office::msoFalse);
    scratch.Slides().Add(1, office::ppLayoutBlank).Shapes().Paste();
    const std::string file = FirstImageDataFile(scratch.HTMLProject().HTMLProjectItems().Item("Slide1").Text());
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos) extension = file.substr(dot + 1);
    currentOperation.clear();
  } catch (const std::exception&) {
    writeLog(currentOperation);
    extension.clear();
  }
  // The scratch presentation never outlives the call, whatever failed.
  if (scratch.IsSet()) {
    try {
      scratch.Close();
    } catch (const std::exception&) {
    }
  }
  return extension;
}
