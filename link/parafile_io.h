// Parameter files without the panel: the 90 image words as text, one word a
// line, right-aligned in a field of 5.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::link {

// An image of ImageWords words as the text of a parameter file.
std::string ParaFileText(const uint16_t *image);

// Writes the image into the file; 0, or negative with *why.
int WriteParaFile(const std::string &path, const uint16_t *image, std::string *why);

// Reads the file into an image of ImageWords words. A file that is not
// exactly a parameter set (90 numbers from 0 to 65535) is refused and leaves
// the image unchanged. 0, or negative with *why.
int ReadParaFile(const std::string &path, uint16_t *image, std::string *why);

} // namespace varnik::link
