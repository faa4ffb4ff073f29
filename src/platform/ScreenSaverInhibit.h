#pragma once

#include "platform/KeepAwake.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

namespace lumo {

// Keeping awake through the desktop's screen saver service on the session bus
// (org.freedesktop.ScreenSaver: Inhibit gives a cookie, UnInhibit hands it back). The calls
// never wait for an answer; a release asked for before the cookie came hands it back once it
// comes. Without a session bus or without the service nothing happens and nothing fails.
class TScreenSaverInhibit : public QObject, public TKeepAwake {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.ScreenSaver";
    static constexpr const char* kPath = "/org/freedesktop/ScreenSaver";

    // On the session bus unless another connection is given (tests bring their own bus).
    explicit TScreenSaverInhibit(QObject* parent = nullptr);
    TScreenSaverInhibit(const QDBusConnection& bus, QObject* parent = nullptr);
    ~TScreenSaverInhibit() override;

    void Request() override;
    void Release() override;
    bool Requested() const override { return FRequested; }
    // The cookie the service gave for the request in force; none while none is held.
    std::optional<uint> Cookie() const { return FCookie; }

signals:
    // The service answered a request or a release (tests wait for it).
    void Answered();

private:
    void UnInhibit(uint cookie);

    QDBusConnection FBus;
    bool FRequested = false;
    bool FWaiting = false; // an Inhibit call is under way
    std::optional<uint> FCookie;
};

} // namespace lumo
