#include "browse/HistoryList.h"

#include "common/TextFile.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

namespace lumo {

namespace {

constexpr QChar kPilcrow(0x00B6);

QString HistKey() {
    return QString::fromLatin1(keys::kHistoryKey);
}

} // namespace

QString THistoryList::Encode(const QStringList& items, bool crOnly) {
    Q_UNUSED(crOnly) // both ways every break becomes "¶"; reading tells them apart
    QStringList encoded;
    encoded.reserve(items.size());
    for (QString item : items) {
        // A line feed is marked as well: left as it is, it would split the entry when read.
        item.replace(u'\r', kPilcrow).replace(u'\n', kPilcrow);
        encoded << item;
    }
    return encoded.join(QStringLiteral("\r\n"));
}

QStringList THistoryList::Decode(const QString& value, bool crOnly) {
    QStringList items = SplitTextLines(value);
    for (QString& item : items) {
        if (crOnly)
            item.replace(kPilcrow, u'\r');
        else
            item.replace(QString(2, kPilcrow), QStringLiteral("\r\n"));
    }
    for (qsizetype i = items.size() - 1; i >= 1; --i)
        if (items[i].isEmpty())
            items.removeAt(i);
    return items;
}

QString THistoryList::SectionFor(const QString& histName, const QString& boxName, const QString& formName,
                                 bool onMainWindow) {
    if (!histName.isEmpty())
        return histName;
    return onMainWindow ? boxName : formName + u'\\' + boxName;
}

void THistoryList::Write(TUserSettings& settings) {
    settings.writeString(FHistName, HistKey(), Encode(FItems, FCrOnly));
    FChanged = false;
}

void THistoryList::SaveItems(TUserSettings& settings, const QString& text) {
    if (FMaxHistory == 0)
        return;
    if (!FItems.isEmpty() && FItems.front() == text.chopped(text.isEmpty() ? 0 : 1))
        FItems.removeFirst();
    FItems.removeOne(text);
    FItems.prepend(text);
    while (FItems.size() > FMaxHistory)
        FItems.removeLast();
    FItemIndex = 0;
    Write(settings);
}

std::optional<QString> THistoryList::LoadItems(TUserSettings& settings) {
    if (FMaxHistory == 0)
        return std::nullopt;
    FItems = Decode(settings.readString(FHistName, HistKey(), QString()), FCrOnly);
    FItemsLoaded = true;
    FChanged = false;
    FItemIndex = FItems.isEmpty() ? -1 : 0;
    if (FItems.isEmpty())
        return std::nullopt;
    return FItems.front();
}

void THistoryList::RemoveContaining(TUserSettings& settings, const QString& text) {
    if (text.isEmpty())
        return;
    const qsizetype before = FItems.size();
    FItems.removeIf([&text](const QString& item) { return item.contains(text); });
    if (FItems.size() != before) {
        FItemIndex = FItems.isEmpty() ? -1 : 0;
        FChanged = true;
    }
    if (FMaxHistory != 0)
        Write(settings);
}

std::optional<QString> THistoryList::CaseCompletion(const QString& text) const {
    // As a box that completes while typing selects it: the entry in that very spelling,
    // else the first one equal ignoring letter case.
    if (FItems.contains(text))
        return std::nullopt;
    for (const QString& item : FItems)
        if (item.compare(text, Qt::CaseInsensitive) == 0)
            return item;
    return std::nullopt;
}

} // namespace lumo
