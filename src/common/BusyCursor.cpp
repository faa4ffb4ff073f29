#include "common/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace lumo {

TBusyCursor::TBusyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        FShown = true;
    }
}

TBusyCursor::~TBusyCursor() {
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace lumo
