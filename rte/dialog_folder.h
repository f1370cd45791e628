// Where a file dialog opens. Each kind of dialog offers the folder it was last
// used in, kept across starts under its own key in settings.conf, as long as
// the operator may still write there and it is not the program's own folder;
// else, and at first, the operator's data folder. An installed program lives
// in /usr/bin, which root may write: a file saved there would mix with the
// system's programs, so that folder is never offered.
#pragma once

#include <string>

namespace varnik::rte {

// The folder to offer: the one kept under `setting` when it is a folder the
// operator may write and not `programDir`; else DataDir(), created when missing.
std::string DialogFolder(const char *setting, const std::string &programDir);

// The folder of the chosen path becomes the one offered next under `setting`.
void KeepDialogFolder(const char *setting, const std::string &chosen);

} // namespace varnik::rte
