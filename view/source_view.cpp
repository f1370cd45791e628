#include "view/source_view.h"

namespace varnik::view {

uint16_t source;

void DispVis() {}
int CBF_SelectSource(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_GraphData1(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_GraphRaw1(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
void ResetSourceViewState() {}

} // namespace varnik::view
