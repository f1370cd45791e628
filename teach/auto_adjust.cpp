#include "teach/auto_adjust.h"

namespace varnik::teach {

void AutoAdjust() {}
int CBF_AutoAdjust(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }

} // namespace varnik::teach
