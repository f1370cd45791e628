// Opening the serial port and checking the connection.
#include "link/change_log.h"
#include "link/events.h"
#include "link/exchange.h"
#include "link/failures.h"
#include "link/ident_text.h"
#include "link/image.h"
#include "link/polling.h"
#include "link/reconnect.h"
#include "link/recording.h"
#include "link/transactions.h"
#include "rte/serial.h"
#include "rte/state_reset.h"

#include <cstring>

namespace varnik::link {

thread_local std::string comDevice;

namespace {

// A new connection owes nothing to the sensor before it: no measurement of
// this one came yet, its failures and damaged replies count afresh, neither
// its identification nor what its memories hold is known, and a recording of
// the sensor before ends.
void StartConnection(const std::string &device) {
    EndReconnect();
    measured = false;
    szIdent[0] = '\0';
    ForgetSensorImages();
    ClearFailures();
    StopRecording("port changed");
    Notify({.event = LinkEvent::Connecting, .text = device});
}

} // namespace

void InitRS232(int port, const std::string &device) {
    poll = 0;
    com = static_cast<uint16_t>(port);
    comDevice = device;
    StartConnection(device.empty() ? rte::ComPortDevice(port) : device);
    ret = static_cast<int16_t>(OpenSensorPort(port, device.c_str()));
    if (ret < 0) {
        std::strncpy(szStatus, PortErrorText(ret), sizeof szStatus - 1);
        return Notify(LinkEvent::PortFailed);
    }
    Notify(LinkEvent::PortOpened);
    CheckComLine();
}

void CheckComLine() {
    if (!Exchange(Order::Ident, IdentReplyBytes)) return Notify(LinkEvent::IdentFailed);
    GetRxBufIdent();
    Notify({.event = LinkEvent::IdentRead, .text = IdentText(szIdent)});
    GetPara();
}

namespace {

void ResetConnectionState() {
    comDevice.clear();
}

const rte::StateReset registered(ResetConnectionState);

} // namespace

} // namespace varnik::link
