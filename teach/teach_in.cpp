#include "teach/teach_in.h"

namespace varnik::teach {

void TeachDataTo() {}
void ResetTable() {}
int CBF_ButtonTeachDataTo(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_ButtonResetTable(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }

} // namespace varnik::teach
