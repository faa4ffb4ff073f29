#pragma once

#include "catalogue/Pict.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace lumo {

// Sort orders of the picture list; the B forms are descending.
enum TSortedBy {
    sb_FileName,
    sb_FileNameB,
    sb_Date,
    sb_DateB,
    sb_FileSize,
    sb_FileSizeB,
    sb_FolderFile,
    sb_FolderFileB,
};

class TPicList;
using TOnSelectChange = std::function<void(TPicList& sender, int index)>;

// The ordered list of pictures the main window shows (a folder, an album, a search result).
// It may hold a file twice. Look-ups by name take the exact spelling when the list holds
// it, otherwise they fold ASCII letters: two names that differ only in case are two files
// where the file system tells case apart.
class TPicList {
public:
    TPicList() = default;
    TPicList(const TPicList&) = delete;
    TPicList& operator=(const TPicList&) = delete;

    int Count() const { return int(FItems.size()); }
    TPict& Pictures(int index) const;
    void Clear() { FItems.clear(); }

    void AddFile(const QString& fileName);
    void AddFile(const QString& fileName, TFileStamp stamp);
    // Appends relPath + s for each s (relPath a folder with trailing separator, or empty).
    void AddFiles(const QStringList& list, const QString& relPath);

    int FindPictureByFileName(const QString& fileName) const;
    // Moves a record to another position (pictures dragged within the grid).
    void Move(int from, int to);
    bool RemovePicture(const QString& fileName);
    bool RenamePicture(const QString& oldName, const QString& newName);
    void ClearExifFlags(const QString& fileName);
    void updatePictureFileDate(const QString& fileName);

    bool getSelected(int index) const;
    // Raises OnSelectChange only when the selection really changes.
    void setSelected(int index, bool value);
    bool ClearSelection();
    int GetSelectCount() const;
    // Selects exactly that picture; false (and nothing changed) for an index outside the list.
    bool SetSelectedCell(int index);
    QList<int> SelectedIndexes() const;

    void SortOnFileName();
    void SortOnDate();
    void SortOnFileSize();
    void SortOnFolderAddFileName();
    // Re-applies a name or date order after refilling; size and folder orders keep the fill order.
    void SortNow();

    TSortedBy SortedBy() const { return FSortedBy; }
    void SetSortedBy(TSortedBy s) { FSortedBy = s; }
    void SetOnSelectChange(TOnSelectChange handler) { FOnSelectChange = std::move(handler); }

    // The name order with the two-digit-year rule ("051224_a.jpg" sorts as "20051224_a.jpg").
    static int CompareNames(const QString& a, const QString& b);
    static QString NormalisedSortName(const QString& name);

private:
    void Sort(TSortedBy order);
    // Which entries a name given to RemovePicture or RenamePicture stands for.
    std::function<bool(const QString&)> StandsFor(const QString& fileName) const;

    std::vector<std::unique_ptr<TPict>> FItems;
    TSortedBy FSortedBy = sb_FileName;
    TOnSelectChange FOnSelectChange;
};

} // namespace lumo
