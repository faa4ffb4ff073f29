#pragma once

#include "platform/InstanceChannel.h"

#include <QLockFile>
#include <memory>

class QLocalServer;

namespace lumo {

// Single instance over a lock file (the "mutex": a lock left by a crashed process is
// recognised as stale and taken over) and a local socket server reachable only by the
// same user. Both live in the user's private runtime folder and carry the user id.
class TLocalSocketInstance : public TInstanceChannel {
    Q_OBJECT
public:
    // `key` names the instance ("VANDOR_Brimlo.exe"); `folder` overrides the runtime folder.
    explicit TLocalSocketInstance(const QString& key, const QString& folder = {}, QObject* parent = nullptr);
    ~TLocalSocketInstance() override;

    bool TryBecomeFirst() override;
    bool SendToFirst(const QByteArray& message) override;

    QString ServerName() const { return FServerName; }

private:
    void AcceptConnection();

    QString FServerName;
    std::unique_ptr<QLockFile> FLock;
    std::unique_ptr<QLocalServer> FServer;
};

} // namespace lumo
