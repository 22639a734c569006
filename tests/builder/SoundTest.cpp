// Sound elements over real sound files: sox makes the WAV files, our front end the MP3 files, the
// export control's MP3 reader answers the durations and ffprobe says what they should be.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exportctl/Mp3Info.h"
#include "WalkerSupport.h"
#include "mp3enc/EncodeSoundFile.h"

namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// ffprobe's duration of a file, in whole seconds cut towards zero; -1 when it has none.
int ProbedSeconds(const std::string& path) {
  const std::string command =
      "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 " + Quote(path);
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return -1;
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  return read ? static_cast<int>(std::strtod(line, nullptr)) : -1;
}

// The control's answer for an MP3 file, from the same reader.
std::string Mp3Duration(std::string& fileName) {
  CMp3Info info;
  if (!info.Open(fileName) || !info.ReadInfo()) return "0";
  return std::to_string(info.Duration());
}

bool MakeWav(const std::string& path, double seconds) {
  return Shell("sox -D -n -r 22050 -c 1 -b 16 -t wav " + Quote(path) + " synth " + std::to_string(seconds) +
               " sine 440 gain -6");
}

bool MakeMp3(const std::string& path, double seconds) {
  const std::string wav = path + ".source.wav";
  const bool made = MakeWav(wav, seconds) && EncodeSoundFile(wav.c_str(), path.c_str()) == 0;
  fs::remove(wav);
  return made;
}

// The sounds of fixtures/sounds: sound3.wav is missing.
void MakeSounds(const std::string& folder) {
  const std::string sounds = folder + "Sounds/";
  fs::create_directories(sounds);
  ASSERT_TRUE(MakeMp3(sounds + "sound0.mp3", 4.5));
  ASSERT_TRUE(MakeWav(sounds + "sound1.wav", 3.4));
  ASSERT_TRUE(MakeMp3(sounds + "sound2.mp3", 2.3));
  ASSERT_TRUE(MakeWav(sounds + "sound4.WAV", 1.2));
  ASSERT_TRUE(MakeWav(sounds + "sound5.wav", 1.6));
}

std::vector<std::string> SlideDurations(const std::string& slidesXml) {
  std::vector<std::string> durations;
  for (std::size_t at = slidesXml.find("<sound>"); at != std::string::npos; at = slidesXml.find("<sound>", at + 1)) {
    const std::size_t end = slidesXml.find("</sound>", at);
    durations.push_back(slidesXml.substr(at + 7, end - at - 7));
  }
  return durations;
}

std::string ScriptOfMovie(const WalkResult& r, const std::string& movie) { return ScriptOf(r, movie); }

}  // namespace

// Every statement and slides.xml against the reviewed texts; the MP3 files that must be there and
// the durations as ffprobe gives them. TAVELO_UPDATE_GOLDEN=1 rewrites the texts.
TEST(Sounds, StatementsFilesAndDurations) {
  WalkOptions options;
  options.prepare = MakeSounds;
  options.mp3Duration = Mp3Duration;
  const WalkResult r = WalkFixture("sounds", options);
  ASSERT_FALSE(r.error) << r.errorText;
  if (HasFatalFailure()) return;

  const std::string golden = std::string(TAVELO_SOURCE_DIR) + "/tests/builder/golden/sounds/";
  std::vector<std::pair<std::string, std::string>> files = {{"slides.xml", r.slidesXml}};
  for (const auto& [movie, script] : r.movies)
    if (movie.rfind("Slide", 0) == 0 && movie.rfind("SlideMaster", 0) != 0)
      files.emplace_back(movie.substr(0, movie.size() - 4) + ".as", script);
  files.emplace_back("SlideMaster1.as", ScriptOfMovie(r, "SlideMaster1.swf"));
  if (std::getenv("TAVELO_UPDATE_GOLDEN")) {
    fs::create_directories(golden);
    for (const auto& [name, text] : files) std::ofstream(golden + name, std::ios::binary) << text;
  }
  for (const auto& [name, text] : files) EXPECT_EQ(text, ReadFile(golden + name)) << golden + name;

  const std::string sounds = r.folder + "Sounds/";
  // Only the lower-case WAV files were encoded; the upper-case one and the MP3 files were not.
  EXPECT_TRUE(fs::is_regular_file(sounds + "sound1.mp3"));
  EXPECT_TRUE(fs::is_regular_file(sounds + "sound5.mp3"));
  EXPECT_FALSE(fs::exists(sounds + "sound3.mp3"));
  EXPECT_FALSE(fs::exists(sounds + "sound4.mp3"));
  EXPECT_EQ(r.encodedSounds, (std::vector<std::string>{sounds + "sound1.wav", sounds + "sound5.wav"}));
  EXPECT_TRUE(r.failedSounds.empty());
  // Nothing of the encoding is left beside the sounds.
  int filesInSounds = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(sounds)) ++filesInSounds;
  EXPECT_EQ(filesInSounds, 7);
  // The written MP3 decodes, at the sound's own length.
  EXPECT_TRUE(Shell("mpg123 -q -t " + Quote(sounds + "sound1.mp3")));

  // A sound in a master gives the first slide its duration; a missing sound and an MP3 that is
  // not there give the default; of two sounds on a slide the last one counts.
  const std::vector<std::string> expected = {
      std::to_string(ProbedSeconds(sounds + "sound0.mp3")), std::to_string(ProbedSeconds(sounds + "sound1.mp3")),
      std::to_string(ProbedSeconds(sounds + "sound2.mp3")), "10", "10",
      std::to_string(ProbedSeconds(sounds + "sound2.mp3"))};
  EXPECT_EQ(SlideDurations(r.slidesXml), expected);
  EXPECT_EQ(expected[0], "4");
  EXPECT_EQ(expected[1], "3");
  EXPECT_EQ(expected[2], "2");
}

// A WAV that cannot be encoded, or that lies outside the output's Sounds folder, is left out:
// no statement names an MP3 file that is not there, the slide keeps its default duration, and the
// walk says which sounds and why.
TEST(Sounds, WavsThatGiveNoMp3AreLeftOutAndReported) {
  struct Case {
    const char* name;
    const char* src;
    int encoderAnswer;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"encoder fails", "@OUT@Sounds/sound1.wav", 1, "could not be encoded"},
      {"input refused", "@OUT@Sounds/sound1.wav", -1, "cannot be read"},
      {"outside the folder", "@OUT@elsewhere/sound1.wav", 0, "lies outside the folder"},
      {"Sounds is a link", "@OUT@Sounds/sound1.wav", 0, "is a link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WalkOptions options;
    const bool link = std::string(c.reason) == "is a link";
    options.prepare = [link](const std::string& folder) {
      fs::create_directories(folder + "elsewhere");
      std::ofstream(folder + "elsewhere/sound1.wav") << "RIFF";
      if (link) {
        fs::create_directory_symlink(folder + "elsewhere", folder + "Sounds");
      } else {
        fs::create_directories(folder + "Sounds");
        std::ofstream(folder + "Sounds/sound1.wav") << "RIFF";
      }
    };
    int encoderCalls = 0;
    options.encodeSound = [&](const std::string&, const std::string& out) {
      ++encoderCalls;
      std::ofstream(out) << "partial";
      return c.encoderAnswer;
    };
    int durationCalls = 0;
    options.mp3Duration = [&](std::string&) {
      ++durationCalls;
      return std::string("7");
    };
    const WalkResult r = WalkXml(std::string("<Slides><Slide><Name>s</Name><Object name=\"obj1\"><Sound src=\"") +
                                     c.src + "\"><Name>n</Name></Sound></Object></Slide></Slides>",
                                 options);
    ASSERT_FALSE(r.error);
    EXPECT_EQ(ScriptOf(r, "Slide1.swf").find("createSound"), std::string::npos);
    EXPECT_EQ(SlideDurations(r.slidesXml), std::vector<std::string>{"10"});
    EXPECT_EQ(durationCalls, 0);
    ASSERT_EQ(r.failedSounds.size(), 1u);
    EXPECT_NE(r.failedSounds[0].find(c.reason), std::string::npos) << r.failedSounds[0];
    EXPECT_TRUE(r.encodedSounds.empty());
    EXPECT_EQ(encoderCalls, c.encoderAnswer == 0 ? 0 : 1);
    // No MP3 file, nor a partial one under another name.
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(r.folder))
      if (entry.path().parent_path().filename() != "out" || entry.is_directory()) left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected = link ? std::vector<std::string>{"Sounds", "elsewhere", "sound1.wav"}
                                                   : std::vector<std::string>{"Sounds", "elsewhere", "sound1.wav",
                                                                              "sound1.wav"};
    EXPECT_EQ(left, expected);
  }
}

// A link planted where the MP3 file goes is replaced, never written through; long paths work.
TEST(Sounds, PlantedLinkIsReplacedAndLongNamesWork) {
  const std::string target = ScratchFolder("target") + "victim.mp3";
  std::ofstream(target) << "keep";
  const std::string stem(200, 'a');
  WalkOptions options;
  options.prepare = [&](const std::string& folder) {
    fs::create_directories(folder + "Sounds");
    ASSERT_TRUE(MakeWav(folder + "Sounds/" + stem + ".wav", 1.2));
    fs::create_symlink(target, folder + "Sounds/" + stem + ".mp3");
  };
  options.mp3Duration = Mp3Duration;
  const WalkResult r = WalkXml(
      "<Slides><Slide><Name>s</Name><Object name=\"obj1\"><Sound src=\"@OUT@Sounds/" + stem + ".wav\"/></Object></Slide></Slides>",
      options);
  ASSERT_FALSE(r.error);
  EXPECT_EQ(ReadFile(target), "keep");
  const std::string mp3 = r.folder + "Sounds/" + stem + ".mp3";
  EXPECT_FALSE(fs::is_symlink(mp3));
  EXPECT_TRUE(fs::is_regular_file(mp3));
  EXPECT_EQ(SlideDurations(r.slidesXml), std::vector<std::string>{"1"});
  EXPECT_NE(ScriptOf(r, "Slide1.swf").find("_root.createSound('obj1','',0,'Sounds\\\\" + stem + ".mp3');\n"),
            std::string::npos);
}
