#include "view/eval_modes.h"

namespace varnik::view {

void InitEval() {}
int CBF_Evalmode(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_EditMaxcolNo(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_EditOutmode(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_EditPmod(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }

} // namespace varnik::view
