// What the compare window compares: the panel's values, the sensor's RAM or
// EEPROM, or a parameter file, each read into an image of its own.
#pragma once

#include <cstdint>
#include <string>

namespace varnik::compare {

// The values of the source rings.
enum Source { SourcePanel = 0, SourceRam = 1, SourceEeprom = 2, SourceFile = 3 };

struct Side {
    Source source = SourcePanel;
    std::string file; // the parameter file, for SourceFile
};

// "the panel's values", "the sensor's RAM", "the sensor's EEPROM", or the
// file's path.
std::string SideName(const Side &side);
bool ReadsSensor(const Side &side);

// The side's parameter set into image: the panel as SEND would send it, the
// sensor's memory as GET reads it (paced, over the same frames, without
// touching the panel or pp), a file as GET from FILE reads it. What was read
// from the sensor or a file counts as known to the change log, and the state
// beside the transfer line follows what it tells. Empty, or the
// line that says why it could not be read.
std::string ReadSide(const Side &side, uint16_t *image);

} // namespace varnik::compare
