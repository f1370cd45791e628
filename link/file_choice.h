// The file dialogs of parameter files, recordings and text files. Each opens
// in the folder it was last used in (kept across starts), at first in the
// operator's data folder, never in the program's own; it gives a name typed
// without an extension its kind's extension, and refuses a device or other
// special file with a message, since the program only reads and writes
// ordinary files.
#pragma once

#include <string>

namespace varnik::link {

enum class FileKind { Parameters, Recording, Text };

// 1 or more with the chosen path in *path; less than 1 when the operator
// cancelled or chose a file that is refused, which a warning headed `refusal`
// (such as "RECORDING NOT STARTED") explains. button is rte's FileButtonSave
// or FileButtonOpen.
int ChooseFile(FileKind kind, int button, const std::string &defaultName, const char *refusal,
               std::string *path);

} // namespace varnik::link
