/*
 * Builds the export folder's path from a destination and a presentation's base name, the numbered
 * file names written into Images, Sounds and Video, and the src texts the document records for
 * those files. Every file name goes through one helper as stem + number + "." + extension. Image
 * and picture-fill srcs join Images and the name with a doubled backslash, sound srcs are slash
 * paths under the export folder, and video srcs are relative "Video/" paths.
 */
#include "ExportFolder.h"

namespace tavelo::exportfolder {

std::string PresentationBaseName(std::string_view path) {
  // A backslash is an ordinary character of a name here.
  const std::size_t sep = path.rfind('/');
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  // Only the last dot is cut, so "a.b.ppt" gives "a.b", and a name without a dot is kept whole.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  const std::size_t first = name.find_first_not_of(' ');
  const std::size_t last = name.find_last_not_of(' ');
  // For "x/ My talk .ppt" the name is " My talk .ppt", then " My talk ", then "My talk". A name of
  // spaces alone has no first non-space, so it becomes empty.
  const std::string_view trimmed = first == std::string_view::npos ? std::string_view() : name.substr(first, last - first + 1);
  // A name that is no folder of its own (".ppt", "..ppt", "...ppt") would put the presentation into
  // the destination itself or the folder above it, whose files the conversion clears.
  if (trimmed.empty() || trimmed == "." || trimmed == "..") return kUnnamedPresentation;
  return std::string(trimmed);
}

std::string ExportFolderPath(std::string_view destination, std::string_view presentationPath) {
  std::string out(destination);
  // An empty destination gives a relative "name/". A destination that already ends in "/" gets no
  // second slash.
  if (!out.empty() && out.back() != '/') out += '/';
  out += PresentationBaseName(presentationPath);
  out += '/';
  return out;
}

namespace {
std::string Numbered(const char* stem, int n, std::string_view ext) {
  // No zero padding: Numbered("imag", 3, "png") gives "imag3.png".
  std::string out = stem + std::to_string(n);
  out += '.';
  out += ext;
  return out;
}
}  // namespace

std::string RenderedPictureFileName(int n, std::string_view extension) { return Numbered("imag", n, extension); }
std::string TemplatePictureFileName(int slide) { return Numbered("template", slide, "jpg"); }
std::string TemplateScratchFileName(int n) { return Numbered("imagTmp", n, "jpg"); }
std::string PictureFillFileName(int n) { return Numbered("image", n, "jpg"); }
std::string ShapePictureFileName(int n, std::string_view extension) { return Numbered("master", n, extension); }
std::string SoundFileName(int n, std::string_view extension) { return Numbered("sound", n, extension); }
std::string MovieFileName(int n, std::string_view extension) { return Numbered("Video", n, extension); }
std::string MoviePageFileName(int n) { return Numbered("Video", n, "htm"); }

std::string DoubleBackslashes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 4);
  for (char c : text) {
    out += c;
    // "a\b" becomes "a\\b".
    if (c == '\\') out += '\\';
  }
  return out;
}

std::string ImageSrc(std::string_view fileName) {
  // The separator is doubled together with any backslash inside fileName: "imag1.jpg" gives
  // "Images\\imag1.jpg".
  return DoubleBackslashes(std::string(kImagesFolder) + "\\" + std::string(fileName));
}

// Writes the doubled separator directly, so backslashes inside fileName stay single here.
std::string FillPictureSrc(std::string_view fileName) { return std::string(kImagesFolder) + "\\\\" + std::string(fileName); }

std::string SoundSrc(std::string_view exportFolder, std::string_view fileName) {
  std::string out(exportFolder);
  if (!out.empty() && out.back() != '/') out += '/';
  out += kSoundsFolder;
  out += '/';
  out += fileName;
  return out;
}

std::string VideoSrc(std::string_view pageFileName) { return "Video/" + std::string(pageFileName); }

}  // namespace tavelo::exportfolder
