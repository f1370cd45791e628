// The change log: every write of a parameter set into the sensor's RAM or
// EEPROM or into a parameter file appends to ChangeLogPath() one line per word
// that differs from what the program last knew the target to hold (it read or
// wrote it), as tab-separated fields:
//
//   time  target  device  ident  word  name  old  new
//
// time local ISO 8601 to the second, target "RAM", "EEPROM" or the file's
// path, device the port's device, ident the sensor's identification text. A
// target the program knows nothing of gets one line whose name field says
// "whole set written", with word, old and new empty. Each line is one write of
// its own, so lines of two programs never mix, and the lines of one write
// reach the disk together before LogWrite returns; a line that would take the
// file past ChangeLogLimit first renames it to changes.log.1, replacing an
// older one. Nothing here touches the panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnik::link {

inline constexpr char RamTarget[] = "RAM";
inline constexpr char EepromTarget[] = "EEPROM";
inline constexpr char WholeSetWritten[] = "whole set written";
inline constexpr uintmax_t ChangeLogLimit = 1024 * 1024;

// $XDG_DATA_HOME/varnik-scope/changes.log (default ~/.local/share/varnik-scope/).
std::string ChangeLogPath();

// What the program now knows the target holds: it was read or written.
void KnowImage(const std::string &target, const uint16_t *image);
// A new connection: the sensor's RAM and EEPROM are unknown again.
void ForgetSensorImages();

// Who wrote: the port's device and the sensor's identification text (raw,
// as it came; empty when none came).
struct Writer {
    std::string device;
    std::string ident;
};

// The log's lines, each with its line feed, for a write of image into target
// at `time` over what was known (null when nothing was).
std::vector<std::string> ChangeLines(const std::string &time, const std::string &target,
                                     const Writer &writer, const uint16_t *known,
                                     const uint16_t *image);

// Logs a write of image into target, which the program knows from now on
// either way. Empty when logged; else why the log could not be written.
std::string LogWrite(const std::string &target, const Writer &writer, const uint16_t *image);

} // namespace varnik::link
