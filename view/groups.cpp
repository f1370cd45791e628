#include "view/groups.h"

namespace varnik::view {

void ParaVis() {}
void ParaInVis() {}
int CBF_ParaVisible(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }

} // namespace varnik::view
