#include "platform/ScreenSaverInhibit.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <utility>

namespace lumo {

TKeepAwake::~TKeepAwake() = default;

namespace {
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");
}

TScreenSaverInhibit::TScreenSaverInhibit(QObject* parent)
    : TScreenSaverInhibit(QDBusConnection::sessionBus(), parent) {}

TScreenSaverInhibit::TScreenSaverInhibit(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), FBus(bus) {}

TScreenSaverInhibit::~TScreenSaverInhibit() {
    // The program's end hands the cookie back too (the service would on disconnecting).
    if (FCookie && FBus.isConnected()) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                           kInterface, QStringLiteral("UnInhibit"));
        call << *FCookie;
        FBus.send(call);
    }
}

void TScreenSaverInhibit::Request() {
    if (FRequested)
        return;
    FRequested = true;
    if (FWaiting || FCookie || !FBus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), kInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("Lumo") << QStringLiteral("Dia-Show");
    FWaiting = true;
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        FWaiting = false;
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError()) {
            if (FRequested)
                FCookie = reply.value();
            else
                UnInhibit(reply.value()); // released meanwhile
        }
        // Requested again after a release while the call was under way: the cookie serves.
        emit Answered();
    });
}

void TScreenSaverInhibit::Release() {
    if (!FRequested)
        return;
    FRequested = false;
    if (FCookie)
        UnInhibit(*std::exchange(FCookie, std::nullopt));
}

void TScreenSaverInhibit::UnInhibit(uint cookie) {
    if (!FBus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // Nothing to wait for: the answer is only noted for whoever listens.
    auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        emit Answered();
    });
}

} // namespace lumo
