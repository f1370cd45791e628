// Parameter files.
#pragma once

#include <string>

namespace varnik::link {

extern std::string file_name; // the path the operator chose last

void SendParaToFile();
void ReadParaFromFile();

} // namespace varnik::link
