/*
 * Connects to a serial port and, if that fails because the monitor holds the sensor, offers to
 * borrow it. ConnectPort tries the port, lets Borrowed ask the operator and then the monitor, and
 * tries once more after a successful loan. The loan is kept in this file until another device is
 * chosen or ReturnBorrowed is called.
 */
#include "command/borrow.h"

#include "lending/client.h"
#include "lending/protocol.h"
#include "panel/connection.h"
#include "panel/help_texts.h"
#include "rte/popup.h"
#include "rte/serial.h"
#include "rte/state_reset.h"

#include <string>

namespace varnik::command {

namespace {

lending::Loan loan; // the sensor borrowed, while the window holds one

// Asks the operator, then the monitor; true once the port is free.
bool Borrowed(int port, const std::string &device) {
    const std::optional<lending::Holder> holder = lending::FindHolder(device);
    // No holder means a loan cannot help, so the failed connection stands without a question.
    if (!holder) return false;
    const std::string question = "COM" + std::to_string(port) + " (" + device + ") is " +
                                 panel::InfoInUseByMonitor + holder->sensor + ".\n\n" +
                                 panel::InfoBorrowSensor;
    // Any answer but the first button counts as a refusal, and the monitor is not asked.
    if (rte::ConfirmPopup(panel::QuestionTitle, question.c_str(), "Borrow", "Cancel") != 1)
        return false;
    std::string why;
    if (lending::Borrow(*holder, device, &loan, &why)) return true;
    const std::string warning =
        "varnik-monitor did not lend the sensor " + holder->sensor + ": " + why;
    rte::MessagePopup(panel::WarningTitle, warning.c_str());
    return false;
}

} // namespace

void ConnectPort(int port) {
    const std::string device = rte::ComPortDevice(port);
    // A loan for the same device is kept, so connecting again does not ask the operator twice. One
    // for another device goes back before the new port is tried.
    if (loan.Held() && !lending::SameDevice(loan.Device(), device)) loan.Return();
    panel::conn.InitRS232(port);
    // The outcome of the second try is left in conn.ret, like that of the first.
    if (panel::conn.ret < 0 && !loan.Held() && Borrowed(port, device)) panel::conn.InitRS232(port);
}

void ReturnBorrowed() {
    loan.Return();
}

namespace {

const rte::StateReset returnBorrowedRegistration(ReturnBorrowed);

} // namespace

} // namespace varnik::command
