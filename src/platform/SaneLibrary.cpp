#include "platform/SaneLibrary.h"

#include "common/Errors.h"

#include <sane/sane.h>

namespace lumo {

QString TScanDevice::ProductName() const {
    return (vendor + u' ' + model).trimmed();
}

QString TScanDevice::ChooserText() const {
    return ProductName() + QStringLiteral(" (") + name + u')';
}

TSaneLibrary::TSaneLibrary() {
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD)
        throw ELumoError(QStringLiteral("SANE konnte nicht geladen werden."));
}

TSaneLibrary::~TSaneLibrary() {
    sane_exit();
}

std::vector<TScanDevice> TSaneLibrary::Devices() const {
    std::vector<TScanDevice> devices;
    const SANE_Device** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return devices;
    for (; *list; ++list)
        devices.push_back({QString::fromUtf8((*list)->name), QString::fromUtf8((*list)->vendor),
                           QString::fromUtf8((*list)->model), QString::fromUtf8((*list)->type)});
    return devices;
}

} // namespace lumo
