// The export folder: where it lies, its subfolders and the names of the files written into it.
#pragma once

#include <string>
#include <string_view>

namespace tavelo::exportfolder {

inline constexpr char kStructureFileName[] = "structure.xml";
// The name the exported-folder start mode looks for.
inline constexpr char kExportedStructureFileName[] = "Structure.xml";
inline constexpr char kLogFileName[] = "log.txt";
// Created in this order.
inline constexpr char kImagesFolder[] = "Images";
inline constexpr char kSoundsFolder[] = "Sounds";
inline constexpr char kVideoFolder[] = "Video";

// The base name of a presentation whose name gives none of its own.
inline constexpr char kUnnamedPresentation[] = "presentation";

// The presentation's base name: the text between its path's last separator ("/" or "\") and its
// last ".", spaces around it removed ("x/ My talk .ppt" gives "My talk"); kUnnamedPresentation when
// that is empty, "." or "..".
std::string PresentationBaseName(std::string_view presentationPath);

// destination (a separator is added when it has none) + base name + "/".
std::string ExportFolderPath(std::string_view destination, std::string_view presentationPath);

// File names in Images.
// Pictures that let what lies below show through are PNG files (extension "png"), the rest JPEG.
std::string RenderedPictureFileName(int n, std::string_view extension = "jpg");  // imag<N>.jpg
std::string TemplatePictureFileName(int slide);  // template<s>.jpg
std::string TemplateScratchFileName(int n);   // imagTmp<N>.jpg
std::string PictureFillFileName(int n);       // image<N>.jpg
std::string ShapePictureFileName(int n, std::string_view extension = "jpg");  // master<N>.jpg
// In Sounds and Video.
std::string SoundFileName(int n, std::string_view extension);  // sound<N>.<ext>
std::string MovieFileName(int n, std::string_view extension);  // Video<N>.<ext>
std::string MoviePageFileName(int n);                          // Video<N>.htm

// How the document records a written file.
// Image src: "Images\\" + name, every backslash doubled as it goes into script strings.
std::string ImageSrc(std::string_view fileName);
// src of a picture fill: "Images\\" + name (the same form).
std::string FillPictureSrc(std::string_view fileName);
// Sound src: an absolute path, export folder + "Sounds/" + name, not doubled.
std::string SoundSrc(std::string_view exportFolder, std::string_view fileName);
// Video src: "Video/" + the page's name.
std::string VideoSrc(std::string_view pageFileName);

// Every "\" doubled.
std::string DoubleBackslashes(std::string_view text);

}  // namespace tavelo::exportfolder
