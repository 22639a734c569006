// The MP3-information component: open a file, read its information, answer its duration in
// whole seconds. Over libmpg123.
#pragma once

#include <cstdint>
#include <string>

class CMp3Info {
 public:
  CMp3Info();
  ~CMp3Info();
  CMp3Info(const CMp3Info&) = delete;
  CMp3Info& operator=(const CMp3Info&) = delete;

  // False when the library could not be set up or the file is not readable MPEG audio.
  bool Open(const std::string& fileName);
  // Scans every frame. False when there are none, or when the stream's own header declares more
  // (or fewer) frames than it holds: the file was cut short or damaged.
  bool ReadInfo();
  // Decoded length (encoder delay and padding removed) in whole seconds, cut towards zero.
  int32_t Duration() const { return m_seconds; }

 private:
  void* m_handle = nullptr;
  std::string m_fileName;
  int32_t m_seconds = 0;
};
