#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

// The remembered entries of a history input box, newest first, kept in the user settings
// (section `HistName`, key "Hist"). A box stands in front of it; this class only keeps the
// list and its rules.
class THistoryEntries {
public:
    explicit THistoryEntries(QString histName, int maxHistory = 40, bool crOnly = false);

    const QString& HistName() const { return FHistName; }
    // 0 keeps nothing: nothing is loaded or saved.
    int MaxHistory() const { return FMaxHistory; }
    const QStringList& Items() const { return FItems; }
    bool ItemsLoaded() const { return FItemsLoaded; }

    // Reads the list from the settings; empty entries after the first are dropped.
    void LoadItems();
    // Puts `text` at the top (a shorter form of it typed just before gives way, an earlier
    // occurrence moves up), cuts the list to MaxHistory and writes it to the settings.
    void SaveItems(const QString& text);

    // The stored form of the entries, and back: line breaks inside entries become "¶".
    static QString Encode(const QStringList& items);
    static QStringList Decode(const QString& stored, bool crOnly);

private:
    QString FHistName;
    int FMaxHistory;
    bool FCrOnly;
    bool FItemsLoaded = false;
    QStringList FItems;
};

} // namespace lumo
