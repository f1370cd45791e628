// RS-232 ports by number.
#pragma once

namespace varnik::app::rte {

// Returns 0 once the port is open and configured, else an error code. A port already open is
// closed first, and stays closed on failure.
int OpenComConfig(int port, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int inputQueueSize, int outputQueueSize);
int SetComTime(int port, double seconds);
// The port must be open already.
int SetCTSMode(int port, int mode);
int FlushInQ(int port);
int FlushOutQ(int port);
int ComWrt(int port, const char *buffer, int count);
int GetInQLen(int port);
int ComRd(int port, char *buffer, int count);
int CloseCom(int port);

} // namespace varnik::app::rte
