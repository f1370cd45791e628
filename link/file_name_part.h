// Text made fit to be part of a file's name: a port, a device or a sensor's
// identification in the names of the files varnik-ctl and varnik-monitor
// write.
#pragma once

#include <string>

namespace varnik::link {

// Whether a character may stand in such a name: a letter, a digit, '.', '_'
// or '-'.
bool FileNameChar(char c);

// The text with each run of other characters as one '_', no '_' at either
// end, and no '.' or '-' first (as '_'); at most `limit` characters.
std::string FileNamePart(const std::string &text, size_t limit = 64);

} // namespace varnik::link
