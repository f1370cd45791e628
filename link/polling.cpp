#include "link/polling.h"

namespace varnik::link {

uint16_t poll;

void GetData() {}
int CBF_ButtonGo(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_ButtonStop(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
void ResetPollingState() {}

} // namespace varnik::link
