// The names of the parameter image's words, as the operator reads them.
#pragma once

#include <string>

namespace varnik::link {

// "power", "maxcolno", "row 2 INT"; empty for the spare words 9 to 14.
std::string WordName(int word);

} // namespace varnik::link
