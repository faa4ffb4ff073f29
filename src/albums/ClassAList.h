#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

class TFolderSettings;
class TPicList;

// The "1A" marks of the folder last opened: the names (without folder) of its best
// pictures, kept in a list file inside the folder that the folder settings name.
class TClassAList {
public:
    static inline const QString kIdentification = QStringLiteral("Lumo.PictSelList");

    // Reads the folder's current list; false when there is none or it is faulty.
    bool LoadClassAList(const QString& folder, TFolderSettings& settings);
    // Writes the list file; problems are told to the user, the marks stay in memory.
    void SaveClassAList(const QString& folder, TFolderSettings& settings);
    bool isClassA(const QString& fn) const;
    // Marks or unmarks a picture; whether it is marked now.
    bool Toggle(const QString& fn);
    // The first position at or after `index` whose picture is marked; Count when none.
    int NextClassAIndex(const TPicList& list, int index) const;
    const QStringList& Names() const { return FNames; }
    void Clear() { FNames.clear(); }

    // "andere 1A-Auswahl verwenden": lets the user pick (or name a new) list file; false
    // when nothing was chosen.
    bool SelectOtherList(const QString& folder, TFolderSettings& settings);
    // "neue 1A-Auswahl beginnen".
    static void StartNewList();

private:
    int Find(const QString& name, bool* found) const;

    QStringList FNames; // sorted, case ignored
    bool FUtf8 = false; // the file last read was UTF-8: write it back so
};

} // namespace lumo
