// Undo and redo of what buttons and transfers did to the teach table as a
// whole or to a row of it: RESET TABLE, TEACH DATA TO, AUTO ADJUST, APPLY FROM
// ALL, a GET or a file load. The steps are kept while the program runs.
#pragma once

#include "teach/teach_table.h"

#include <array>
#include <cstdint>
#include <string>

namespace varnik::teach {

// The 75 cells in table order, row by row.
using TableCells = std::array<uint16_t, TableRows * TableColumns>;

// The cells as the panel shows them.
TableCells ReadTableCells();
void WriteTableCells(const TableCells &cells);

// Takes the cells as they are when made; when the cells differ by the time it
// ends, what `what` did to them becomes a step that can be undone.
class TableStep {
  public:
    explicit TableStep(std::string what);
    ~TableStep();
    TableStep(const TableStep &) = delete;
    TableStep &operator=(const TableStep &) = delete;

  private:
    std::string what_;
    TableCells before_;
};

inline constexpr int KeptTableSteps = 50;

// Ctrl+Z and Ctrl+Shift+Z: the table goes back to before the last step, or
// forward again; the transfer line names the step.
void UndoTableStep();
void RedoTableStep();

} // namespace varnik::teach
