// What stands behind the object model: a backend loads presentations into deck data, draws and
// exports through its renderer, and may make any member fail as the presentation program would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "DeckData.h"
#include "ObjectModel.h"

namespace tavelo::office {


// The kinds of picture file a slide is exported as: a PNG keeps what the slide leaves uncovered
// transparent.
enum class ImageType { Jpeg, Png };

// The calls that produce files. Each writes its file before it returns, or throws (any exception;
// the object model reports it as the failure of the member that asked).
class Renderer {
 public:
  virtual ~Renderer();
  // Slide.Export: the slide as a picture of widthPx x heightPx pixels, with its background and,
  // when it shows them, its master's shapes.
  virtual void RenderSlide(const DeckData& deck, const SlideData& slide, const std::string& path,
                           int widthPx, int heightPx, ImageType type) = 0;
  // Shape.Export: one shape alone (or a background range's fill) as a JPEG picture.
  virtual void RenderShape(const DeckData& deck, const ShapeData& shape, const std::string& path,
                           int widthPx, int heightPx) = 0;
  // SoundFormat.Export: the sound's file (a WAV for ppSoundWAV).
  virtual void ExportSound(const SoundData& sound, const std::string& path) = 0;
};

class Backend {
 public:
  virtual ~Backend();

  // Presentations.Open: the file's deck, a copy of its own for every call. Throws on failure.
  virtual std::shared_ptr<DeckData> Load(const std::string& path) = 0;
  // Presentations.Add: an empty presentation.
  virtual std::shared_ptr<DeckData> Create();
  virtual Renderer& GetRenderer() = 0;
  // Application.Quit: the program ends; no member is called afterwards.
  virtual void Quit();

  // Called on entry of every member of the object model, before it does anything. member is
  // "Object.Member" ("Shape.Fill", "Slide.Export", "ColorFormat.RGB"); owner is the name of the
  // shape the object belongs to (the shape's own name for Shape and its parts, the slide's name
  // for Slide members), empty elsewhere. Throwing OfficeError here makes the member fail.
  virtual void Enter(std::string_view member, std::string_view owner);
};

// The presentation program started on a backend, as the export control creates it.
Application StartApplication(std::shared_ptr<Backend> backend);

// Which presentation program a new application runs on, for the whole process. A factory set with
// SetBackendFactory wins (tests put their in-memory decks here); otherwise the default factory,
// which the installed backend registers. Both return the factory they replaced.
using BackendFactory = std::function<std::shared_ptr<Backend>()>;
BackendFactory SetBackendFactory(BackendFactory factory);
BackendFactory SetDefaultBackendFactory(BackendFactory factory);

// Creates the application from the factory in force. Throws OfficeError("Application", ...) when
// there is none or it fails, as creating the program's class does when it is not installed.
Application CreateApplication();

}  // namespace tavelo::office
