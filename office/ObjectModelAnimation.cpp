// The object model: a shape's animation settings, play settings and sound format.
#include "ObjectModel.h"

#include "ModelMembers.h"

namespace tavelo::office {

using detail::Handle;
using namespace members;

// ---- Animation and sound ----

int AnimationSettings::Animate() const {
  // Enter takes the member's name in the "Object.Member" form that errors from the member carry.
  // Each getter here then returns the shape's stored animation value as it is, without conversion.
  Enter(h_, "AnimationSettings.Animate");
  return h_.shape->animation.animate;
}
int AnimationSettings::AnimationOrder() const {
  Enter(h_, "AnimationSettings.AnimationOrder");
  return h_.shape->animation.animationOrder;
}
int AnimationSettings::TextLevelEffect() const {
  Enter(h_, "AnimationSettings.TextLevelEffect");
  return h_.shape->animation.textLevelEffect;
}
int AnimationSettings::EntryEffect() const {
  Enter(h_, "AnimationSettings.EntryEffect");
  return h_.shape->animation.entryEffect;
}
int AnimationSettings::AfterEffect() const {
  Enter(h_, "AnimationSettings.AfterEffect");
  return h_.shape->animation.afterEffect;
}
int AnimationSettings::AdvanceMode() const {
  Enter(h_, "AnimationSettings.AdvanceMode");
  return h_.shape->animation.advanceMode;
}
float AnimationSettings::AdvanceTime() const {
  Enter(h_, "AnimationSettings.AdvanceTime");
  return h_.shape->animation.advanceTime;
}
int AnimationSettings::AnimateBackground() const {
  Enter(h_, "AnimationSettings.AnimateBackground");
  return h_.shape->animation.animateBackground;
}
office::PlaySettings AnimationSettings::PlaySettings() const {
  Enter(h_, "AnimationSettings.PlaySettings");
  // The play settings are made from this handle's parts, and their members read the same shape's
  // animation.playSettings, so both objects see one set of values.
  return Make<office::PlaySettings>(Part(h_));
}

int PlaySettings::PlayOnEntry() const {
  Enter(h_, "PlaySettings.PlayOnEntry");
  return h_.shape->animation.playSettings.playOnEntry;
}
int PlaySettings::RewindMovie() const {
  Enter(h_, "PlaySettings.RewindMovie");
  return h_.shape->animation.playSettings.rewindMovie;
}
int PlaySettings::StopAfterSlides() const {
  Enter(h_, "PlaySettings.StopAfterSlides");
  return h_.shape->animation.playSettings.stopAfterSlides;
}
int PlaySettings::HideWhileNotPlaying() const {
  Enter(h_, "PlaySettings.HideWhileNotPlaying");
  return h_.shape->animation.playSettings.hideWhileNotPlaying;
}
int PlaySettings::LoopUntilStopped() const {
  Enter(h_, "PlaySettings.LoopUntilStopped");
  return h_.shape->animation.playSettings.loopUntilStopped;
}
int PlaySettings::PauseAnimation() const {
  Enter(h_, "PlaySettings.PauseAnimation");
  return h_.shape->animation.playSettings.pauseAnimation;
}

int SoundFormat::Type() const {
  Enter(h_, "SoundFormat.Type");
  // The sound data is reached through the shape's sound pointer; the header offers SoundFormat for
  // media shapes holding a sound only.
  return h_.shape->sound->type;
}
std::string SoundFormat::SourceFullName() const {
  Enter(h_, "SoundFormat.SourceFullName");
  return h_.shape->sound->sourceFullName;
}
void SoundFormat::Export(const std::string& fileName) {
  Enter(h_, "SoundFormat.Export");
  // An empty file name is refused before the renderer is asked for anything, so nothing is
  // written.
  if (fileName.empty()) Fail("SoundFormat.Export", "no file name");
  // Produce gets the member's name and the renderer call that writes the shape's sound data to
  // fileName; the header promises the file is written when Export returns.
  Produce("SoundFormat.Export", [&] { h_.session->backend->GetRenderer().ExportSound(*h_.shape->sound, fileName); });
}

}  // namespace tavelo::office
