// Finishing an output folder: removing intermediate files, and the sizes the final report shows.
// Folder texts end with "/". The movies are written compressed by the walker.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

// Before a conversion writes into a folder that holds an earlier one: removes what conversions
// write there and nothing else of the user's. Always the movies (the pictures' movies too), script
// texts, slides.xml and the temporary files of a killed run; with `exported` also what an export
// writes (structure.xml, log.txt, the numbered pictures, sounds and movies, the office's temporary
// files), for a new export follows. Answers the paths it could not remove.
std::vector<std::string> RemoveConversionFiles(const std::string& outputFolder, bool exported);
