// The change log: every write of a parameter set into the sensor's RAM or
// EEPROM or into a parameter file appends to ChangeLogPath() one line per word
// that differs from what the connection last knew the target to hold (it read
// or wrote it: Connection::LogWrite), as tab-separated fields:
//
//   time  target  device  ident  word  name  old  new  outcome
//
// time local ISO 8601 to the second, target "RAM", "EEPROM" or the file's
// path, device the port's device, ident the sensor's identification text. A
// target the connection knows nothing of gets one line whose name field says
// "whole set written", with word and old empty. The outcome says what became
// of the write (see OutcomeField). Each line is one write of
// its own, so lines of two programs never mix, and the lines of one write
// reach the disk together before the write returns; a line that would take the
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
// Why a write failed: its frame was not written whole, or the EEPROM did not
// answer the read that checks it.
inline constexpr char NotSent[] = "not sent";
inline constexpr char NotReadBack[] = "not read back";

// $XDG_DATA_HOME/varnik-scope/changes.log (default ~/.local/share/varnik-scope/).
std::string ChangeLogPath();

// Who wrote: the port's device and the sensor's identification text (raw,
// as it came; empty when none came).
struct Writer {
    std::string device;
    std::string ident;
};

// What became of a write.
struct WriteOutcome {
    std::string failure{};              // empty, NotSent or NotReadBack
    const uint16_t *readBack = nullptr; // the target as read back after the write, if it was
};

// A line's last field: "failed: <failure>"; with a read-back "verified" when
// the line's word (-1: the whole set) holds what was written, else "NOT
// verified: read back <value>" ("NOT verified" for the whole set); otherwise
// "done", as a SEND to RAM, which the sensor does not answer, or a file saved.
std::string OutcomeField(const WriteOutcome &outcome, const uint16_t *image, int word);

// The log's lines, each with its line feed, for a write of image into target
// at `time` over what was known (null when nothing was): one for each word
// that changed, and one for each word read back otherwise than written.
std::vector<std::string> ChangeLines(const std::string &time, const std::string &target,
                                     const Writer &writer, const uint16_t *known,
                                     const uint16_t *image, const WriteOutcome &outcome = {});

} // namespace varnik::link
