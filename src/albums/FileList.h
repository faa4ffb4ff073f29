#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lumo {

// The pictures of one album: full paths kept sorted with case ignored, so membership is a
// binary search. A path that differs from an entry only in case counts as the same
// picture, except when both names are real, distinct files in the same folder (possible on
// this platform): then both are kept.
class TFileList {
public:
    TFileList() = default; // create

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QString& operator[](int i) const { return FItems[static_cast<size_t>(i)]; }
    const std::vector<QString>& Items() const { return FItems; }
    QStringList ToStringList() const { return QStringList(FItems.begin(), FItems.end()); }

    // Position of the entry for `fileName`: the exact spelling when present, otherwise the
    // first entry equal with case ignored; −1 when there is none.
    int IndexOf(QStringView fileName) const;
    bool Contains(QStringView fileName) const { return IndexOf(fileName) >= 0; }

    // False when the picture is already there.
    bool Add(const QString& fileName);
    // Removes the entry IndexOf finds; whether there was one.
    bool Remove(QStringView fileName);
    // Removes the entries that stand for `fileName`: the exact spelling when present,
    // otherwise every entry equal with case ignored; how many went.
    int RemoveAll(QStringView fileName);
    void RemoveAt(int index) { FItems.erase(FItems.begin() + index); }
    void Clear() { FItems.clear(); }

    // Keeps only the entries that `other` contains.
    void IntersectWith(const TFileList& other);

    // The ordering of the list: case ignored first, then exact, so names differing only in
    // case still have a fixed order.
    static int Compare(QStringView a, QStringView b);

private:
    // First entry not less than `fileName` with case ignored, and one past the last equal.
    std::pair<size_t, size_t> CaselessRange(QStringView fileName) const;

    std::vector<QString> FItems;
};

} // namespace lumo
