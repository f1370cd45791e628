// A port that varnik-monitor holds is borrowed from it: the window asks the
// operator, the monitor closes the port, and it takes the sensor back when
// the window closes or chooses another port.
#pragma once

namespace varnik::command {

// A new connection on the port (InitRS232 of panel::conn). When the port cannot be
// opened because a varnik-monitor watches its device, the operator is asked
// whether to borrow the sensor, and on yes the port is opened once the
// monitor let go. A sensor borrowed before goes back first unless the port
// leads to it.
void ConnectPort(int port);

// Gives a borrowed sensor back to its monitor; call once the port is closed.
void ReturnBorrowed();

} // namespace varnik::command
