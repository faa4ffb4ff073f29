#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lumo {

class TUserSettings;

// What a history box remembers: the texts typed before, newest first, kept in the user
// settings under the section `HistName`, key "Hist". Line breaks inside entries are stored
// as "¶" so that the whole list is one value of CR LF separated lines.
class THistoryList {
public:
    static constexpr int kDefaultMaxHistory = 40;

    const QStringList& Items() const { return FItems; }
    void SetItems(const QStringList& items) { FItems = items; }
    // The entry the box selects (after loading and saving: 0); −1 when none.
    int ItemIndex() const { return FItemIndex; }

    // 0 switches persistence off: nothing is loaded or saved.
    int MaxHistory() const { return FMaxHistory; }
    void SetMaxHistory(int max) { FMaxHistory = max; }
    const QString& HistName() const { return FHistName; }
    void SetHistName(const QString& section) { FHistName = section; }
    bool CrOnly() const { return FCrOnly; }
    void SetCrOnly(bool on) { FCrOnly = on; }
    bool ItemsLoaded() const { return FItemsLoaded; }
    bool Changed() const { return FChanged; }

    // Takes the text the user settled on: a first entry that is the text less its last
    // character goes (the shorter form typed earlier), an equal entry moves to the top, the
    // oldest entries beyond `MaxHistory` drop out; then the list is written. Nothing at all
    // happens with `MaxHistory` 0.
    void SaveItems(TUserSettings& settings, const QString& text);
    // Reads the list back; empty entries are dropped, except a first one. The text the box
    // shows afterwards (entry 0) is returned; nothing when the list is empty or persistence
    // is off.
    std::optional<QString> LoadItems(TUserSettings& settings);
    // Removes every entry containing `text` (letter case counts) and writes the list.
    void RemoveContaining(TUserSettings& settings, const QString& text);

    // The entry whose text equals `text` ignoring letter case, when its letter case differs:
    // Enter turns what was typed into the spelling of the list.
    std::optional<QString> CaseCompletion(const QString& text) const;

    // The stored value and its reading.
    static QString Encode(const QStringList& items, bool crOnly);
    static QStringList Decode(const QString& value, bool crOnly);
    // The section of a box without its own `HistName`: the box's name on the main window,
    // otherwise the form's name, a backslash and the box's name.
    static QString SectionFor(const QString& histName, const QString& boxName, const QString& formName,
                              bool onMainWindow);

private:
    void Write(TUserSettings& settings);

    QStringList FItems;
    int FItemIndex = -1;
    int FMaxHistory = kDefaultMaxHistory;
    QString FHistName;
    bool FCrOnly = false;
    bool FItemsLoaded = false;
    bool FChanged = false;
};

} // namespace lumo
