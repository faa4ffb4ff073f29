#include "app/InstanceProtocol.h"

#include <QFileInfo>

namespace lumo {

namespace {
const QString kSecondWindowQuestion = QStringLiteral(
    "Wirklich ein weiteres Fenster von Brimlo öffnen?\rNein: Vorhandenes Fenster in den Vordergrund holen.");
}

QByteArray OpenRequestMessage(const QString& path) {
    return (QStringLiteral("[OPEN ") + path + u']').toUtf8();
}

TInstanceRequest ParseInstanceMessage(const QByteArray& message) {
    if (message == kActivateMessage)
        return {TInstanceRequest::Activate, {}};
    const QString text = QString::fromUtf8(message);
    if (text.startsWith(QLatin1String("[OPEN ")) && text.endsWith(u']'))
        return {TInstanceRequest::Open, text.mid(6, text.size() - 7)};
    return {};
}

TStartupDecision SettleSingleInstance(TInstanceChannel& channel, TMsgBox& box, const QStringList& paths) {
    const QString path = paths.isEmpty() ? QString() : QFileInfo(paths.front()).absoluteFilePath();
    if (channel.TryBecomeFirst())
        return {true, path};
    if (!path.isEmpty()) {
        // Opening a picture from the file manager goes to the window already running.
        if (channel.SendToFirst(OpenRequestMessage(path)))
            return {false, {}};
        return {true, path};
    }
    if (box.NoYes(kSecondWindowQuestion) == mr_Yes)
        return {true, {}};
    // A running instance that cannot be reached would leave the user with nothing.
    if (!channel.SendToFirst(kActivateMessage))
        return {true, {}};
    return {false, {}};
}

} // namespace lumo
