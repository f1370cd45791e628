// Small things the program remembers across starts, such as the folders its
// file dialogs last opened, kept in $XDG_CONFIG_HOME/varnik-scope/settings.conf
// (default ~/.config/varnik-scope/settings.conf).
#pragma once

#include <string>

namespace varnik::rte {

// The program's folder of settings, also the home of ports.conf.
std::string ConfigDir();

// The value kept under key; empty when there is none.
std::string LoadSetting(const char *key);
// Keeps value under key. A settings file that cannot be written costs only
// the memory of it: nothing else depends on it.
void SaveSetting(const char *key, const std::string &value);

} // namespace varnik::rte
