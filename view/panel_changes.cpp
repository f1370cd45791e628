/*
 * Detects edits by comparing the panel's present values with a remembered copy. Changing a value
 * and setting it back therefore counts as no change.
 */
#include "view/panel_changes.h"

#include "panel/help_texts.h"
#include "rte/popup.h"
#include "rte/state_reset.h"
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

bool ConfirmLosingChanges(const char *question, const char *accept) {
    // Without changes the popup is skipped. Its answer 1 is the accept button.
    return !PanelValuesChanged() ||
           rte::ConfirmPopup(panel::QuestionTitle, question, accept, "Cancel") == 1;
}

namespace {

void ResetPanelChangesState() {
    remembered = {};
}

const rte::StateReset resetPanelChangesStateRegistration(ResetPanelChangesState);

} // namespace

} // namespace varnik::view
