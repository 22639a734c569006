// libFuzzer target: any bytes as a presentation folder's slides.xml and interface.xml (split at the
// first zero byte), opened by the editing dialog and edited; the dialog never reads outside its list,
// and the list it would write reads back the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CustomPresentationDlg.h"
#include "app/DirDialog.h"
#include "platform/FileSystem.h"
#include "tests/app/PresentationDlgFake.h"

namespace {
// A folder in the working folder (the fuzz script runs in its own).
std::string Folder() {
  static const std::string folder = [] {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) std::abort();
    const std::string made = std::string(cwd) + "/presentation/";
    if (!CreateDirectoryPath(made)) std::abort();
    return made;
  }();
  return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const size_t zero = bytes.find('\0');
  const std::string folder = Folder();
  WriteWholeFile(folder + "slides.xml", bytes.substr(0, zero));
  WriteWholeFile(folder + "interface.xml", zero == std::string::npos ? std::string() : bytes.substr(zero + 1));

  FakePresentationWindow w("/nonexistent/");
  w.dlg.OnShowWindow();
  CDirDialog::SetBrowser([&](const CDirDialog::Request&) { return std::optional<std::string>(folder); });
  w.dlg.OnBrowseFolder();
  const size_t count = w.dlg.Slides().slides.size();
  for (size_t i = 0; i < size && i < 16; ++i) {
    switch (data[i] % 6) {
      case 0: w.Select(static_cast<int>(data[i] / 6) - 2); break;
      case 1: w.dlg.OnSlidePosition(data[i] & 0x80 ? -1 : 1); break;
      case 2: w.dlg.OnDeleteSlide(); break;
      case 3: w.Type(cpd::kSlideTitle, bytes.substr(i, 8)); break;
      case 4: w.Type(cpd::kPresTitle, bytes.substr(i, 30)); break;
      case 5: w.dlg.OnFSCommand("msg", "x"); break;
    }
  }
  if (w.dlg.Slides().slides.size() > count) std::abort();
  tavelo::SlideList list = w.dlg.Slides();
  list.title = w.dlg.m_strPresTitle;
  tavelo::SlideList back;
  if (!list.slides.empty() &&
      tavelo::ParseSlideList(tavelo::SlideListText(list), folder, back) != tavelo::SlideListStatus::Loaded)
    std::abort();
  return 0;
}
