// File-system helpers the program relies on. Folder texts end with "/".
#pragma once
#include <string>

// Creates every missing level of a folder path; true when the folder exists afterwards
// (false when the path names a file).
bool CreateDirectoryPath(const std::string& folder);

// The folder of the running program, ending with "/".
std::string ProgramFolder();

// A folder text with exactly one trailing "/".
std::string WithTrailingSlash(std::string folder);

// Writes the whole file, replacing it; false when it cannot be written.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
