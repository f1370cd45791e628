// Parameter files without the panel: the 90 image words as text, one word a
// line, right-aligned in a field of 5.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::link {

// The image pp as the text of a parameter file.
std::string ParaFileText();

// Writes pp into the file; 0, or negative with *why.
int WriteParaFile(const std::string &path, std::string *why);

// Reads the file into pp. A file that is not exactly a parameter set (90
// numbers from 0 to 65535) is refused and leaves pp unchanged. 0, or negative
// with *why.
int ReadParaFile(const std::string &path, std::string *why);
// The same into another image of ImageWords words.
int ReadParaFile(const std::string &path, uint16_t *image, std::string *why);

} // namespace varnik::link
