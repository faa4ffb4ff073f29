#include "settings/IniSectionList.h"

#include <algorithm>

namespace lumo {

int TIniSectionList::Compare(QStringView a, QStringView b) const {
    return a.compare(b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

size_t TIniSectionList::LowerBound(QStringView name) const {
    // Files are mostly written in order, so check the end first.
    if (FItems.empty() || Compare(FItems.back().name, name) < 0)
        return FItems.size();
    auto it = std::lower_bound(FItems.begin(), FItems.end(), name,
                               [this](const Entry& e, QStringView n) { return Compare(e.name, n) < 0; });
    return size_t(it - FItems.begin());
}

int TIniSectionList::IndexOf(QStringView name) const {
    const size_t i = LowerBound(name);
    if (i < FItems.size() && Compare(FItems[i].name, name) == 0)
        return int(i);
    return -1;
}

TIniSection* TIniSectionList::Find(QStringView name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : FItems[size_t(i)].section.get();
}

TIniSection& TIniSectionList::GetOrAdd(const QString& name) {
    const size_t i = LowerBound(name);
    if (i < FItems.size() && Compare(FItems[i].name, name) == 0)
        return *FItems[i].section;
    auto it = FItems.insert(FItems.begin() + qsizetype(i), Entry{name, std::make_unique<TIniSection>()});
    return *it->section;
}

void TIniSectionList::Put(const QString& name, std::unique_ptr<TIniSection> section) {
    const size_t i = LowerBound(name);
    if (i < FItems.size() && Compare(FItems[i].name, name) == 0)
        FItems[i].section = std::move(section);
    else
        FItems.insert(FItems.begin() + qsizetype(i), Entry{name, std::move(section)});
}

bool TIniSectionList::Remove(QStringView name) {
    const int i = IndexOf(name);
    if (i < 0)
        return false;
    FItems.erase(FItems.begin() + i);
    return true;
}

void TIniSectionList::SetCaseSensitive(bool value) {
    if (FCaseSensitive == value)
        return;
    FCaseSensitive = value;
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Entry& a, const Entry& b) { return Compare(a.name, b.name) < 0; });
    // Turning case-sensitivity off can make two sections one: merge them as a reload would.
    for (size_t i = 1; i < FItems.size();) {
        if (Compare(FItems[i - 1].name, FItems[i].name) == 0) {
            for (const auto& line : FItems[i].section->Lines())
                FItems[i - 1].section->Append(line);
            FItems.erase(FItems.begin() + qsizetype(i));
        } else {
            ++i;
        }
    }
}

} // namespace lumo
