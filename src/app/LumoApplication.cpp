#include "app/LumoApplication.h"

#include "common/ErrorHandler.h"

namespace lumo {

TLumoApplication::TLumoApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TLumoApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace lumo
