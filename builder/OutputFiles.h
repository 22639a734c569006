// Finishing an output folder: compressing its movies, removing intermediate files, and the
// sizes the final report shows. Folder texts end with "/".
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Rewrites one movie in place as a zlib-compressed SWF ("CWS", version 6). A movie whose version
// byte is already 6 is left as it is. The compressed file is written beside the movie and moved
// over it in one step, so a failure leaves the uncompressed movie intact. Returns "" on success,
// else the reason.
std::string CompressSwf(const std::string& path);

// Compresses the named movies of the output folder (the walk's list, in its order), those that
// exist. Answers the movies that could not be compressed, each with its reason.
std::vector<std::string> CompressAllMovies(const std::string& outputFolder, const std::vector<std::string>& movies);

// Deletes every file of the folder whose extension is `extension` (no point), letter case ignored.
void DeleteFilesByExtension(const std::string& folder, const std::string& extension);

// The folder's structure file, whatever the letter case of its name; "" when there is none.
std::string FindStructureXml(const std::string& folder);

// Deletes the output folder's structure file, whatever the letter case of its name.
void DeleteStructureXml(const std::string& outputFolder);

// Byte count of a file; 0 when the path ends with a point, is missing or cannot be read.
uint64_t FileSize(const std::string& path);

// Sum of the sizes of the files of the output folder and of its Sounds, Images and Video folders.
uint64_t OutputSize(const std::string& outputFolder);
