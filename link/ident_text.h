// The sensor's identification text as one line of UTF-8, for a terminal or a
// log: each byte one character (Latin-1), control characters shown as '?'.
#pragma once

#include <string>

namespace varnik::link {

std::string IdentText(const char *ident);

} // namespace varnik::link
