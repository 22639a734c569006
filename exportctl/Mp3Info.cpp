#include "Mp3Info.h"

#include <mpg123.h>
#include <sys/stat.h>

namespace {

mpg123_handle* NewHandle(long extraFlags) {
  int error = MPG123_OK;
  mpg123_handle* h = mpg123_new(nullptr, &error);
  if (!h) return nullptr;
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | extraFlags, 0);
  return h;
}

// The frame count a file of this size would hold, as the library guesses it from the first frame
// when told to pay no heed to declared lengths.
off_t GuessedFrames(const std::string& fileName) {
  mpg123_handle* h = NewHandle(MPG123_IGNORE_STREAMLENGTH);
  if (!h) return -1;
  off_t frames = -1;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_open(h, fileName.c_str()) == MPG123_OK && mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK)
    frames = mpg123_framelength(h);
  mpg123_delete(h);
  return frames;
}

}  // namespace

CMp3Info::CMp3Info() {
#if MPG123_API_VERSION < 46
  mpg123_init();
#endif
  m_handle = NewHandle(0);
}

CMp3Info::~CMp3Info() {
  if (m_handle) mpg123_delete(static_cast<mpg123_handle*>(m_handle));
}

bool CMp3Info::Open(const std::string& fileName) {
  auto* h = static_cast<mpg123_handle*>(m_handle);
  // Regular files only: the library would wait forever on a pipe.
  struct stat st {};
  if (!h || fileName.empty() || ::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  m_fileName = fileName;
  long rate = 0;
  int channels = 0, encoding = 0;
  return mpg123_open(h, fileName.c_str()) == MPG123_OK &&
         mpg123_getformat(h, &rate, &channels, &encoding) == MPG123_OK && rate > 0;
}

bool CMp3Info::ReadInfo() {
  auto* h = static_cast<mpg123_handle*>(m_handle);
  if (!h) return false;
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) return false;
  // Before the scan the frame count is the stream's declaration (Xing/Info header) or a guess.
  const off_t declared = mpg123_framelength(h);
  const bool hasDeclaration = declared > 0 && declared != GuessedFrames(m_fileName);
  if (mpg123_scan(h) != MPG123_OK) return false;
  const off_t frames = mpg123_framelength(h);
  const off_t samples = mpg123_length(h);
  if (frames <= 0 || samples <= 0) return false;
  if (hasDeclaration && frames != declared) return false;
  m_seconds = static_cast<int32_t>(samples / rate);
  return true;
}
