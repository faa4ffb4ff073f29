#include "common/UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace lumo {

void RunOnUiThread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

} // namespace lumo
