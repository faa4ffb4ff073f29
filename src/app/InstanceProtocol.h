#pragma once

#include "common/MsgBox.h"
#include "platform/InstanceChannel.h"

#include <QString>
#include <QStringList>

namespace lumo {

// The request a second start hands to the running instance to bring it to the front.
inline constexpr const char* kActivateMessage = "VANDOR_Brimlo.exe_Open";
// The name both instances derive their channel from.
inline constexpr const char* kInstanceKey = "VANDOR_Brimlo.exe";

struct TStartupDecision {
    bool startWindow = true; // false: the running instance took over, end now
    QString openPath;        // a picture to open once the window is up
};

// Settles the single-instance question at start. `paths` are the positional arguments.
// A second start with a picture hands "[OPEN path]" over; without one it asks whether a
// further window is wanted and otherwise brings the running window to the front.
TStartupDecision SettleSingleInstance(TInstanceChannel& channel, TMsgBox& box, const QStringList& paths);

// What the running instance was asked to do.
struct TInstanceRequest {
    enum Kind { Activate, Open, Unknown } kind = Unknown;
    QString path;
    bool operator==(const TInstanceRequest&) const = default;
};
// The requests of one message: the activation, or one per line of an open request. On each
// line a leading "[" and a trailing "]" are dropped, and a line then beginning with "OPEN "
// in any letter case names a picture by the rest of the line; other lines are unknown.
QList<TInstanceRequest> ParseInstanceMessage(const QByteArray& message);
QByteArray OpenRequestMessage(const QString& path);

} // namespace lumo
