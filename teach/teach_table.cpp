#include "teach/teach_table.h"

namespace varnik::teach {

uint16_t ctt[TableRows][TableColumns];

void ResetTeachTableState() {}

} // namespace varnik::teach
