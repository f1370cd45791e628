#include "compare/sources.h"

#include "link/change_log.h"
#include "link/exchange.h"
#include "link/failures.h"
#include "link/image.h"
#include "link/parafile_io.h"
#include "link/waits.h"
#include "view/panel_transfer.h"

#include <algorithm>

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

void PanelImage(uint16_t *image) {
    const view::PanelValueSet values = view::ReadPanelValues();
    std::copy_n(pp, ImageWords, image);
    std::copy_n(values.begin(), SettingWords, image);
    std::copy(values.begin() + SettingWords, values.end(), image + TableWord);
}

std::string ReadSide(const Side &side, uint16_t *image) {
    if (side.source == SourceFile) {
        std::string why;
        if (ReadParaFile(side.file, image, &why) != 0) return side.file + ": " + why;
        KnowImage(side.file, image);
        return {};
    }
    if (!ReadsSensor(side)) {
        PanelImage(image);
        return {};
    }
    const bool eeprom = side.source == SourceEeprom;
    WaitPacing();
    if (!ReadParameters(eeprom, image))
        return "TIMEOUT: " + SideName(side) + " was not read: " + szFailure + ".\n" + szAdvice;
    KnowImage(eeprom ? EepromTarget : RamTarget, image);
    return {};
}

} // namespace varnik::compare
