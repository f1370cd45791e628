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

// The port opened afresh for a new connection; false, told as PortFailed,
// when it did not open.
bool OpenConnection(int port, const std::string &device) {
    poll = 0;
    com = static_cast<uint16_t>(port);
    comDevice = device;
    StartConnection(device.empty() ? rte::ComPortDevice(port) : device);
    ret = static_cast<int16_t>(OpenSensorPort(port, device.c_str()));
    if (ret < 0) {
        std::strncpy(szStatus, PortErrorText(ret), sizeof szStatus - 1);
        Notify(LinkEvent::PortFailed);
        return false;
    }
    Notify(LinkEvent::PortOpened);
    return true;
}

// The sensor's identification into szIdent; false, told as IdentFailed, when
// none came.
bool AskIdent() {
    if (!Exchange(Order::Ident, IdentReplyBytes)) {
        Notify(LinkEvent::IdentFailed);
        return false;
    }
    GetRxBufIdent();
    Notify({.event = LinkEvent::IdentRead, .text = IdentText(szIdent)});
    return true;
}

} // namespace

void InitRS232(int port, const std::string &device) {
    if (OpenConnection(port, device)) CheckComLine();
}

void ReconnectKeepingImage(int port) {
    if (OpenConnection(port, {}) && AskIdent()) Notify(LinkEvent::ImageKept);
}

void CheckComLine() {
    if (AskIdent()) GetPara();
}

namespace {

void ResetConnectionState() {
    comDevice.clear();
}

const rte::StateReset registered(ResetConnectionState);

} // namespace

} // namespace varnik::link
