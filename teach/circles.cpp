#include "teach/circles.h"

namespace varnik::teach {

const int sicolarr[15] = {};

void ApplyFromAll() {}
void ShowGraphData2() {}
void ZoomGraphData2() {}
int CBF_ButtonApplyFromAll(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_ButtonZoom(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_GraphData2(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }

} // namespace varnik::teach
