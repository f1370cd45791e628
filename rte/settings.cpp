/*
 * Keeps text settings in an INI file under the configuration directory, which is worked out from
 * the environment at each call.
 */
#include "rte/settings.h"

#include <QSettings>
#include <cstdlib>

namespace varnik::rte {

namespace {

QSettings SettingsFile() {
    return QSettings(QString::fromStdString(ConfigDir() + "/settings.conf"), QSettings::IniFormat);
}

} // namespace

std::string ConfigDir() {
    const char *config = std::getenv("XDG_CONFIG_HOME");
    // A relative path is ignored, like an unset variable.
    if (config && *config == '/') return std::string(config) + "/varnik-scope";
    const char *home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/varnik-scope";
}

std::string LoadSetting(const char *key) {
    return SettingsFile().value(key).toString().toStdString();
}

void SaveSetting(const char *key, const std::string &value) {
    // The temporary QSettings writes the change out when it is destroyed.
    SettingsFile().setValue(key, QString::fromStdString(value));
}

} // namespace varnik::rte
