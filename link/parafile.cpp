/*
 * Defines the single file_name that includers of the header share.
 */
#include "link/parafile.h"

namespace varnik::link {

std::string file_name;

void SendParaToFile() {}
void ReadParaFromFile() {}
void ResetParaFileState() {}

} // namespace varnik::link
