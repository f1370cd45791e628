/*
 * Shows a control's help in a popup. A macro writes out one callback for each control, which
 * passes its event and its own text to a shared function; that opens the popup on a right click
 * and does nothing otherwise. The callbacks return 0 whatever the event.
 */
#include "panel/help.h"

#include "panel/help_texts.h"
#include "rte/panel.h"
#include "rte/popup.h"

namespace varnik::panel {

void ShowHelpOnRightClick(int event, const char *text) {
    if (event == rte::EventRightClick) rte::MessagePopup(HelpTitle, text);
}

// Controls whose callback only explains them.
#define HELP_ONLY_CALLBACK(name, text)                                                             \
    int CBF_##name(int, int, int event, void *, int, int) {                                        \
        ShowHelpOnRightClick(event, text);                                                         \
        return 0;                                                                                  \
    }

// Makes CBF_EditAverage, which shows InfoEditAverage. The first argument must match the name
// declared in help.h, or the declared callback is left without a definition.
HELP_ONLY_CALLBACK(EditAverage, InfoEditAverage)
HELP_ONLY_CALLBACK(EditTrigger, InfoEditTrigger)
HELP_ONLY_CALLBACK(EditIntlim, InfoEditIntlim)
HELP_ONLY_CALLBACK(EditHold, InfoEditHold)
HELP_ONLY_CALLBACK(EditNo, InfoEditNo)
HELP_ONLY_CALLBACK(RadioInc, InfoRadioInc)
HELP_ONLY_CALLBACK(DispX, InfoDispX)
HELP_ONLY_CALLBACK(DispY, InfoDispY)
HELP_ONLY_CALLBACK(DispINT, InfoDispINT)
HELP_ONLY_CALLBACK(DispRAW, InfoDispRAW)
HELP_ONLY_CALLBACK(DispCOL, InfoDispCOL)
HELP_ONLY_CALLBACK(DispRED, InfoDispBars)
HELP_ONLY_CALLBACK(DispGREEN, InfoDispBars)
HELP_ONLY_CALLBACK(DispBLUE, InfoDispBars)
HELP_ONLY_CALLBACK(DispStatus, InfoStatus)
HELP_ONLY_CALLBACK(SlidePower, InfoEditPower)
HELP_ONLY_CALLBACK(EditSamples, InfoEditSamples)
HELP_ONLY_CALLBACK(DispTransfer, InfoDispTransfer)
HELP_ONLY_CALLBACK(DispMemories, InfoDispMemories)

} // namespace varnik::panel
