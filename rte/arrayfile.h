// Arrays of unsigned 16-bit values as ASCII files.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::rte {

inline constexpr int ErrArrayFile = -1;

// The values one per line, right-aligned in a field of fieldWidth.
std::string ArrayToText(const uint16_t *array, int count, int fieldWidth);

// Writes ArrayToText into a temporary file in the same folder, then renames it
// over fileName: a failed save leaves an existing file as it was. 0 on
// success; ErrArrayFile with *error saying what went wrong.
int ArrayToFile(const char *fileName, const uint16_t *array, int count, int fieldWidth,
                std::string *error);

// Reads exactly count unsigned decimal numbers 0 to 65535, separated by any
// blanks, tabs, commas and line ends (LF or CR LF). 0 on success; ErrArrayFile
// with *error saying what is wrong (missing, empty, too few or too many
// numbers, a token that is no number or too large), and the array unchanged.
int FileToArray(const char *fileName, uint16_t *array, int count, std::string *error);

} // namespace varnik::rte
