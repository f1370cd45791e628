// Undo and redo of what buttons and transfers did to the panel's parameter
// set: RESET TABLE, TEACH DATA TO, AUTO ADJUST, a GET or a file load. A step
// gives back the whole set as it was, the nine settings, the spare words of
// the image and the teach table, with No.: and what the rows' teach-in runs
// left (their spreads and dots). The steps are kept while the program runs.
#pragma once

#include "teach/teach_run.h"
#include "teach/teach_table.h"
#include "view/panel_transfer.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnik::teach {

// The 75 cells in table order, row by row.
using TableCells = std::array<uint16_t, TableRows * TableColumns>;

// The cells as the panel shows them.
TableCells ReadTableCells();

// The spare words 9 to 14 of the image, which the panel does not show.
using SpareWords = std::array<uint16_t, link::TableWord - link::SettingWords>;

// The panel's set and what goes with it, as a step finds or leaves it.
struct PanelSet {
    view::PanelValueSet values; // the nine settings and the cells as the panel shows them
    SpareWords spares;
    uint16_t row; // No.:
    RunTraces runs;
    bool operator==(const PanelSet &) const = default;
};

// Takes the panel's set as it is when made; when it differs by the time the
// step ends, what `what` did becomes a step that can be undone.
class TableStep {
  public:
    explicit TableStep(std::string what);
    ~TableStep();
    TableStep(const TableStep &) = delete;
    TableStep &operator=(const TableStep &) = delete;

  private:
    std::string what_;
    PanelSet before_;
};

inline constexpr int KeptTableSteps = 50;

// The parameter set just read into the image (GET, a loaded file) goes onto
// the panel as one step, named `what`, that gives back what the panel held.
void ShowImageAsStep(const std::string &what);

// Ctrl+Z and Ctrl+Shift+Z: the panel's set goes back to before the last step,
// or forward again; the transfer line names the step.
void UndoTableStep();
void RedoTableStep();

} // namespace varnik::teach
