/*
 * Turns a chosen source into a parameter image and into the name used in reports and error lines.
 * ReadSide takes a file or the panel directly and goes over the window's shared connection for the
 * sensor. It does not look at polling itself: the caller has to refuse sensor reads while GO runs.
 */
#include "compare/sources.h"

#include "link/change_log.h"
#include "link/parafile_io.h"
#include "panel/connection.h"
#include "view/memory_state.h"
#include "view/panel_transfer.h"

namespace varnik::compare {

std::string SideName(const Side &side) {
    switch (side.source) {
    case SourceRam: return "the sensor's RAM";
    case SourceEeprom: return "the sensor's EEPROM";
    case SourceFile: return side.file;
    default: return "the panel's values";
    }
}

bool ReadsSensor(const Side &side) {
    return side.source == SourceRam || side.source == SourceEeprom;
}

std::string ReadSide(const Side &side, uint16_t *image) {
    link::Connection &conn = panel::conn;
    if (side.source == SourceFile) {
        std::string why;
        // This return comes before KnowImage, so a file that failed to load is never recorded as
        // known.
        if (link::ReadParaFile(side.file, image, &why) != 0) return side.file + ": " + why;
        conn.KnowImage(side.file, image);
        return {};
    }
    if (!ReadsSensor(side)) {
        view::PanelImage(image);
        return {};
    }
    const bool eeprom = side.source == SourceEeprom;
    conn.WaitPacing();
    if (!conn.ReadParameters(eeprom, image))
        return "TIMEOUT: " + SideName(side) + " was not read: " + conn.szFailure + ".\n" +
               conn.szAdvice;
    conn.KnowImage(eeprom ? link::EepromTarget : link::RamTarget, image);
    view::ShowMemoryState();
    return {};
}

} // namespace varnik::compare
