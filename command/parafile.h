// Parameter files with FILE selected: SEND saves the panel's set into a file
// the operator chooses, GET loads one onto the panel.
#pragma once

#include <string>

namespace varnik::command {

extern std::string file_name; // the path the operator chose last

void SendParaToFile();
void ReadParaFromFile();

} // namespace varnik::command
