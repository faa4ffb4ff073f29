#include "app/InstanceProtocol.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace lumo {

namespace {
const QString kSecondWindowQuestion = QStringLiteral(
    "Wirklich ein weiteres Fenster von Brimlo öffnen?\rNein: Vorhandenes Fenster in den Vordergrund holen.");
}

QByteArray OpenRequestMessage(const QString& path) {
    return (QStringLiteral("[OPEN ") + path + u']').toUtf8();
}

QList<TInstanceRequest> ParseInstanceMessage(const QByteArray& message) {
    if (message == kActivateMessage)
        return {{TInstanceRequest::Activate, {}}};
    QList<TInstanceRequest> requests;
    const QString text = QString::fromUtf8(message);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (QString line : text.split(lineBreak, Qt::SkipEmptyParts)) {
        if (line.startsWith(u'['))
            line.remove(0, 1);
        if (line.endsWith(u']'))
            line.chop(1);
        const QLatin1String verb("OPEN ");
        if (line.startsWith(verb, Qt::CaseInsensitive) && line.size() > verb.size())
            requests.append({TInstanceRequest::Open, line.mid(verb.size())});
        else
            requests.append({TInstanceRequest::Unknown, line});
    }
    return requests;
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
