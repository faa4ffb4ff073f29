#pragma once

#include <QByteArray>
#include <QObject>

namespace lumo {

// The single-instance protocol as the entry sees it: the first instance owns the channel
// and receives requests; later instances find it taken and can send to it.
class TInstanceChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // True when this process became the first instance (and now listens for requests).
    virtual bool TryBecomeFirst() = 0;
    // Hands a request to the first instance; false when it could not be delivered.
    virtual bool SendToFirst(const QByteArray& message) = 0;

signals:
    void MessageReceived(const QByteArray& message);
};

} // namespace lumo
