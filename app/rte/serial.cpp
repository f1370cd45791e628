#include "app/rte/serial.h"

namespace varnik::app::rte {

int OpenComConfig(int /*port*/, const char */*deviceName*/, long /*baudRate*/, int /*parity*/, int /*dataBits*/, int /*stopBits*/, int /*inputQueueSize*/, int /*outputQueueSize*/) { return 0; }
int SetComTime(int /*port*/, double /*seconds*/) { return 0; }
int SetCTSMode(int /*port*/, int /*mode*/) { return 0; }
int FlushInQ(int /*port*/) { return 0; }
int FlushOutQ(int /*port*/) { return 0; }
int ComWrt(int /*port*/, const char */*buffer*/, int /*count*/) { return 0; }
int GetInQLen(int /*port*/) { return 0; }
int ComRd(int /*port*/, char */*buffer*/, int /*count*/) { return 0; }
int CloseCom(int /*port*/) { return 0; }

} // namespace varnik::app::rte
