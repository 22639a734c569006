// The in-memory presentation program: decks built in code, members that fail on request, and
// render and export calls that write real JPEG and WAV files.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "office/Backend.h"
#include "office/DeckData.h"

namespace tavelo::office::memory {

// A member that fails as the program would: "Shape.Fill", "Slide.Export", "ColorFormat.RGB" ...
struct Failure {
  std::string member;  // "*" stands for every member, as when the program has died
  std::string owner;   // only for objects of the shape (or slide) of this name; empty: any
  int occurrence = 0;  // only the n-th matching call (from 1); 0: every matching call
  std::string reason = "the presentation program refused the call";
};

class MemoryBackend : public Backend {
 public:
  MemoryBackend();
  ~MemoryBackend() override;

  // Presentations.Open finds deck at path (a copy for every open).
  void AddDeck(const std::string& path, const DeckData& deck);
  // Presentations.Open finds this very deck at path, every open the same: a test sees what the
  // object model does to it and keeps in it.
  void ShareDeck(const std::string& path, std::shared_ptr<DeckData> deck);
  void Fail(Failure failure);
  void Fail(const std::string& member, int occurrence = 0);
  void ClearFailures();

  // Every member entered so far, in order, as "Object.Member".
  std::vector<std::string> Calls() const;
  int CallCount(std::string_view member) const;
  bool HasQuit() const;
  // Applications started on this backend (the factory may hand it out more than once).
  int Starts() const;

  std::shared_ptr<DeckData> Load(const std::string& path) override;
  Renderer& GetRenderer() override;
  void Quit() override;
  void Enter(std::string_view member, std::string_view owner) override;

  // Counted by the factory of UseMemoryBackend.
  void NoteStart();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, DeckData> decks_;
  std::map<std::string, std::shared_ptr<DeckData>> sharedDecks_;
  std::vector<Failure> failures_;
  std::vector<int> matches_;  // per failure: matching calls so far
  std::vector<std::string> calls_;
  bool quit_ = false;
  int starts_ = 0;
  std::unique_ptr<Renderer> renderer_;
};

// While it lives, every new application (CreateApplication) runs on backend.
class UseMemoryBackend {
 public:
  explicit UseMemoryBackend(std::shared_ptr<MemoryBackend> backend);
  ~UseMemoryBackend();
  UseMemoryBackend(const UseMemoryBackend&) = delete;
  UseMemoryBackend& operator=(const UseMemoryBackend&) = delete;

 private:
  BackendFactory previous_;
};

// The pictures and sounds the in-memory renderer writes.
// A baseline JPEG of width x height pixels from RGB rows (3 bytes a pixel); throws on failure.
void WriteJpeg(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb,
               int quality = 85);
// An opaque PNG of width x height pixels from RGB rows; throws on failure.
void WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb);
// A 16-bit mono PCM WAV holding a sine tone.
void WriteToneWav(const std::string& path, double seconds, double toneHz, int sampleRate);

}  // namespace tavelo::office::memory
