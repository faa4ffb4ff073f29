#pragma once

#include "settings/IniSection.h"

#include <QString>
#include <memory>
#include <vector>

namespace lumo {

// The sections of a store with their names, kept sorted by name for binary search. Names
// compare ignoring case unless the list is case-sensitive; the unnamed section sorts first.
class TIniSectionList {
public:
    int Count() const { return int(FItems.size()); }
    const QString& Name(int i) const { return FItems[size_t(i)].name; }
    TIniSection& Section(int i) const { return *FItems[size_t(i)].section; }

    int IndexOf(QStringView name) const;
    TIniSection* Find(QStringView name) const;
    TIniSection& GetOrAdd(const QString& name);
    // Adds a section, replacing one of the same name.
    void Put(const QString& name, std::unique_ptr<TIniSection> section);
    bool Remove(QStringView name);
    void Clear() { FItems.clear(); }

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

    int Compare(QStringView a, QStringView b) const;

private:
    struct Entry {
        QString name;
        std::unique_ptr<TIniSection> section;
    };
    // Position of the first entry not less than `name`.
    size_t LowerBound(QStringView name) const;

    std::vector<Entry> FItems;
    bool FCaseSensitive = false;
};

} // namespace lumo
