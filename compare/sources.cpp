#include "compare/sources.h"

#include "link/change_log.h"
#include "link/exchange.h"
#include "link/failures.h"
#include "link/image.h"
#include "link/parafile_io.h"
#include "link/waits.h"
#include "view/memory_state.h"
#include "view/panel_transfer.h"

namespace varnik::compare {

using namespace link;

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
    if (side.source == SourceFile) {
        std::string why;
        if (ReadParaFile(side.file, image, &why) != 0) return side.file + ": " + why;
        KnowImage(side.file, image);
        return {};
    }
    if (!ReadsSensor(side)) {
        view::PanelImage(image);
        return {};
    }
    const bool eeprom = side.source == SourceEeprom;
    WaitPacing();
    if (!ReadParameters(eeprom, image))
        return "TIMEOUT: " + SideName(side) + " was not read: " + szFailure + ".\n" + szAdvice;
    KnowImage(eeprom ? EepromTarget : RamTarget, image);
    view::ShowMemoryState();
    return {};
}

} // namespace varnik::compare
