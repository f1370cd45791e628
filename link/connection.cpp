// A connection's life: its start values, opening the port and checking the
// connection, and its end.
#include "link/connection.h"

#include "link/ident_text.h"
#include "rte/serial.h"
#include "rte/utility.h"

namespace varnik::link {

Connection::Connection() : port(rte::NoPort()) {
    InitLinkVars();
}

Connection::~Connection() {
    // Nobody is told any more: what observes the connection may be gone.
    observers_.clear();
    StopRecording();
}

void Connection::InitLinkVars() {
    anzpara = ImageWords;
    anzdata = DataWords;
    sync = SyncWord;
    order = static_cast<uint16_t>(Order::StoreRam);
    transbeg = rte::Timer();
    waitdel = StartPacing;
}

// A new connection owes nothing to the sensor before it: no measurement of
// this one came yet, its failures and damaged replies count afresh, neither
// its identification nor what its memories hold is known, and a recording of
// the sensor before ends.
void Connection::StartConnection(const std::string &device) {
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
bool Connection::OpenConnection(int number, const std::string &device) {
    poll = 0;
    com = static_cast<uint16_t>(number);
    comDevice = device;
    StartConnection(device.empty() ? rte::ComPortDevice(number) : device);
    if (!OpenSensorPort(com, comDevice)) {
        Notify({.event = LinkEvent::PortFailed, .text = szStatus, .failure = portFault});
        return false;
    }
    Notify(LinkEvent::PortOpened);
    return true;
}

// The sensor's identification into szIdent; false, told as IdentFailed, when
// none came.
bool Connection::AskIdent() {
    if (!Exchange(Order::Ident, IdentReplyBytes)) {
        Notify(FailureNote(LinkEvent::IdentFailed));
        return false;
    }
    GetRxBufIdent();
    Notify({.event = LinkEvent::IdentRead, .text = IdentText(szIdent), .ident = szIdent});
    return true;
}

void Connection::InitRS232(int number, const std::string &device) {
    if (OpenConnection(number, device)) CheckComLine();
}

void Connection::ReconnectKeepingImage(int number) {
    if (OpenConnection(number, {}) && AskIdent()) Notify(LinkEvent::ImageKept);
}

void Connection::CheckComLine() {
    if (AskIdent()) GetPara();
}

void Connection::ClosePort() {
    port = rte::NoPort();
}

} // namespace varnik::link
