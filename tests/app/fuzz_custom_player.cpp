// libFuzzer target: any bytes as the settings file the customisation dialog opens. The dialog must
// keep its track bars in range, send the eleven-field settings text, and read back what it writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/CustomPlayerDlg.h"
#include "documents/XmlText.h"
#include "platform/FileSystem.h"

namespace {

class QuietView : public CCustomPlayerView {
 public:
  void UpdateData(bool) override {}
  void SetPreviewMovie(const std::string&) override {}
  void SetVariable(const std::string& name, const std::string& value) override {
    if (name == "firstTime.all") all = value;
  }
  void MessageBox(const std::string&) override {}
  std::optional<std::string> PickFile(const std::string&, const std::string&, const std::string&,
                                      const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> PickSaveFile(const std::string&, const std::string&, const std::string&,
                                          const std::string&) override {
    return std::nullopt;
  }
  void EndDialog(int) override {}
  std::string all;
};

const std::string& Folder() {
  static const std::string folder = "fuzz_program_" + std::to_string(::getpid()) + "/";
  static const bool made = CreateDirectoryPath(folder);
  (void)made;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = Folder();
  if (!tavelo::WriteFileBytes(folder + "interface.xml", std::string(reinterpret_cast<const char*>(data), size)))
    std::abort();
  QuietView view;
  CCustomPlayerDlg dlg(view, folder);
  dlg.m_strInterfacePath = folder + "interface.xml";
  dlg.LoadInterfaceXml(true);
  for (int percent : {dlg.m_slider1_R, dlg.m_slider1_G, dlg.m_slider1_B, dlg.m_slider2_R, dlg.m_slider2_G, dlg.m_slider2_B})
    if (percent < 0 || percent > 100) std::abort();
  // The title comes first; the ten values after it never shift.
  std::size_t colons = 0;
  for (std::size_t i = view.all.size(); i-- > 0 && colons < 10;)
    if (view.all[i] == ':') ++colons;
  if (colons != 10 || view.all.rfind(dlg.m_strTitle + ":", 0) != 0) std::abort();
  // What the dialog writes, it reads back as the same values.
  const tavelo::PlayerSettings values = dlg.Values();
  const std::string text = tavelo::PlayerSettingsText(values);
  tavelo::PlayerSettings back;
  if (!tavelo::ParsePlayerSettings(text, back).loaded) std::abort();
  if (tavelo::PlayerSettingsText(back) != text) std::abort();
  return 0;
}
