#include "view/panel_changes.h"

#include "view/panel_transfer.h"

namespace varnik::view {

namespace {

PanelValueSet remembered{};

} // namespace

void RememberPanelValues() {
    remembered = ReadPanelValues();
}

bool PanelValuesChanged() {
    return ReadPanelValues() != remembered;
}

void ResetPanelChangesState() {
    remembered = {};
}

} // namespace varnik::view
