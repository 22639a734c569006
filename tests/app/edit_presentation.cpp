// Edits a converted three-slide presentation through the editing dialog's logic, as a user would:
// slide 3 moved up, a slide movie of another presentation and a movie of one's own added, the last
// slide deleted, notes and durations changed, saved. Prints the dialog's messages; exit status 0
// when the presentation was saved, 1 when the save failed, 2 on a usage error.
//
//   edit_presentation FOLDER OTHER_SLIDE.swf OWN.swf
#include <cstdio>
#include <string>

#include "PresentationDlgFake.h"
#include "app/DirDialog.h"

namespace {
void Edit(FakePresentationWindow& w, const std::string& notes, const std::string& duration) {
  w.text[cpd::kNotes] = notes;
  w.text[cpd::kDuration] = duration;
}

void Add(FakePresentationWindow& w, const std::string& movie) {
  w.picked = movie;
  w.dlg.OnBrowseSwf();
  w.dlg.OnAddSwf();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: edit_presentation FOLDER OTHER_SLIDE.swf OWN.swf\n");
    return 2;
  }
  const std::string folder = argv[1];
  FakePresentationWindow w("/nonexistent/");
  w.notifyOnRefresh = false;
  w.dlg.OnShowWindow();
  CDirDialog::SetBrowser([&](const CDirDialog::Request&) { return std::optional<std::string>(folder); });
  w.dlg.OnBrowseFolder();
  if (w.dlg.Slides().slides.size() != 3) {
    for (const std::string& m : w.messages) std::printf("%s\n", m.c_str());
    std::fprintf(stderr, "expected a presentation of three slides in %s\n", folder.c_str());
    return 2;
  }
  w.Select(2);
  w.dlg.OnSlidePosition(-1);  // 1, 3, 2
  Edit(w, "was third", "6");
  w.Select(0);
  Edit(w, "first", "3");
  Add(w, argv[2]);  // 1, other, 3, 2
  Edit(w, "another presentation's slide", "4");
  Add(w, argv[3]);  // 1, other, own, 3, 2
  Edit(w, "own movie", "5");
  w.Select(4);
  w.dlg.OnDeleteSlide();  // 1, other, own, 3
  const bool saved = w.dlg.SaveSlidesXml();
  for (const std::string& m : w.messages) std::printf("%s\n", m.c_str());
  return saved ? 0 : 1;
}
