// The port list: which device each port number stands for, and what adapter
// sits behind it.
#include "rte/net_address.h"
#include "rte/serial.h"

#include <QFileInfo>
#include <QList>
#include <QSerialPortInfo>

namespace varnik::rte {

namespace {

// The adapter's description, else its maker, for the device a path leads to;
// empty when the system knows neither.
std::string AdapterDescription(const QString &device, const QList<QSerialPortInfo> &adapters) {
    if (device.startsWith("/dev/pts/")) return "pseudo-terminal";
    for (const QSerialPortInfo &info : adapters) {
        if (info.systemLocation() != device) continue;
        const QString text =
            info.description().isEmpty() ? info.manufacturer() : info.description();
        return text.toStdString();
    }
    return {};
}

} // namespace

std::vector<std::string> ComPortLabels(std::span<const int> ports) {
    const QList<QSerialPortInfo> adapters = QSerialPortInfo::availablePorts();
    std::vector<std::string> labels;
    for (int port : ports) {
        const std::string device = ComPortDevice(port);
        // Links such as a udev rule's stable name lead to the adapter's node.
        const QString target = QFileInfo(QString::fromStdString(device)).canonicalFilePath();
        const std::string about = IsNetworkPortName(device) ? "on the network"
                                  : target.isEmpty()        ? "(not found)"
                                                            : AdapterDescription(target, adapters);
        std::string label = "COM" + std::to_string(port) + "  " + device;
        if (!about.empty()) label += "  " + about;
        labels.push_back(std::move(label));
    }
    return labels;
}

} // namespace varnik::rte
