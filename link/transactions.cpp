#include "link/transactions.h"

namespace varnik::link {

uint16_t com;
int16_t ret;
char szStatus[48];
uint16_t target;
double transbeg, waitdel, tstart, tdiff;
uint16_t nBytesW, nBytesR;

void InitRS232(int /*port*/) {}
void CheckComLine() {}
void SendPara() {}
void GetPara() {}
void WaitPacing() {}
bool WaitReply(int /*expected*/) { return false; }
void ShowTimeout() {}
int CBF_EditConnect(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_ButtonSend(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_ButtonGet(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_SelectRAM(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_SelectEEPROM(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
int CBF_SelectFILE(int /*panel*/, int /*control*/, int /*event*/, void */*callbackData*/, int /*eventData1*/, int /*eventData2*/) { return 0; }
void ResetTransactionState() {}

} // namespace varnik::link
