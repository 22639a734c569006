// tavelo: the desktop converter program. One modal main dialog; the process ends when it closes.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include <iostream>

#include "VantrelFrame.h"
#include "platform/Component.h"
#include "platform/FileSystem.h"
#include "platform/KeyStore.h"

class CVantrelApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(CVantrelApp);

int main(int argc, char** argv) {
  wxApp::SetInstance(new CVantrelApp);
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::cerr << "tavelo: the window system cannot be reached (is DISPLAY set?)\n";
    return 1;
  }
  DesktopPorts::UseWx();
  int status = 0;
  {
    CKeyStore store(CKeyStore::DefaultPath());
    CComponentLayer layer(store);
    // The export control lets the window run in the middle of its long calls.
    layer.messagePump = [] { wxYieldIfNeeded(); };
    auto* dialog = new CVantrelFrame(&layer, ProgramFolder());
    std::string error;
    // Without its hosted controls the dialog cannot work: say so instead of ending silently.
    if (!dialog->Logic().CreateControls(&error)) {
      const std::string text = "Tavelo cannot start: a component it needs is missing.\n" + error;
      std::cerr << "tavelo: " << text << "\n";
      wxMessageBox(wxString::FromUTF8(text), "Tavelo (TM)", wxOK | wxICON_ERROR);
      status = 1;
    } else {
      std::vector<std::string> args(argv, argv + argc);
      dialog->Logic().OnInitDialog(args, &store);
      dialog->ShowModal();
    }
    dialog->Destroy();
    wxTheApp->ProcessPendingEvents();
  }
  wxEntryCleanup();
  return status;
}
