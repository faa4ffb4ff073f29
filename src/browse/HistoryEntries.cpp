#include "browse/HistoryEntries.h"

#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

#include <QRegularExpression>

namespace lumo {

namespace {

constexpr QChar kPilcrow = u'\u00B6';

} // namespace

THistoryEntries::THistoryEntries(QString histName, int maxHistory, bool crOnly)
    : FHistName(std::move(histName)), FMaxHistory(maxHistory), FCrOnly(crOnly) {}

QString THistoryEntries::Encode(const QStringList& items) {
    QStringList lines;
    for (QString entry : items)
        lines << entry.replace(u'\r', kPilcrow);
    return lines.join(QStringLiteral("\r\n"));
}

QStringList THistoryEntries::Decode(const QString& stored, bool crOnly) {
    if (stored.isEmpty())
        return {};
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList items = stored.split(lineBreak);
    for (QString& entry : items) {
        if (crOnly)
            entry.replace(kPilcrow, u'\r');
        else
            entry.replace(QString(2, kPilcrow), QStringLiteral("\r\n"));
    }
    for (qsizetype i = items.size() - 1; i >= 1; --i)
        if (items[i].isEmpty())
            items.removeAt(i);
    return items;
}

void THistoryEntries::LoadItems() {
    if (FMaxHistory == 0)
        return;
    FItems =
        Decode(Settings().readString(FHistName, QString::fromLatin1(keys::kHistoryKey), QString()), FCrOnly);
    FItemsLoaded = true;
}

void THistoryEntries::SaveItems(const QString& text) {
    if (FMaxHistory == 0)
        return;
    if (!FItems.isEmpty() && !text.isEmpty() && FItems.front() == text.chopped(1))
        FItems.removeFirst();
    FItems.removeOne(text);
    FItems.prepend(text);
    while (FItems.size() > FMaxHistory)
        FItems.removeLast();
    Settings().writeString(FHistName, QString::fromLatin1(keys::kHistoryKey), Encode(FItems));
}

} // namespace lumo
