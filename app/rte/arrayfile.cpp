#include "app/rte/arrayfile.h"

namespace varnik::app::rte {

int ArrayToFile(const char */*fileName*/, const uint16_t */*array*/, int /*count*/, int /*fieldWidth*/) { return 0; }
int FileToArray(const char */*fileName*/, uint16_t */*array*/, int /*count*/) { return 0; }

} // namespace varnik::app::rte
