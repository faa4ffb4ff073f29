#include "catalogue/PicList.h"

#include "common/FileNames.h"

#include <QFileInfo>
#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace lumo {

TPict& TPicList::Pictures(int index) const {
    if (index < 0 || index >= Count())
        throw std::out_of_range("picture index out of range");
    return *FItems[size_t(index)];
}

void TPicList::AddFile(const QString& fileName) {
    FItems.push_back(std::make_unique<TPict>(this, fileName));
}

void TPicList::AddFile(const QString& fileName, TFileStamp stamp) {
    FItems.push_back(std::make_unique<TPict>(this, fileName, stamp));
}

void TPicList::AddFiles(const QStringList& list, const QString& relPath) {
    FItems.reserve(FItems.size() + size_t(list.size()));
    for (const QString& s : list)
        AddFile(relPath + s);
}

int TPicList::FindPictureByFileName(const QString& fileName) const {
    int folded = -1;
    for (int i = 0; i < Count(); ++i) {
        const QString& name = FItems[size_t(i)]->FFileName;
        if (name == fileName)
            return i;
        if (folded < 0 && SameFileName(name, fileName))
            folded = i;
    }
    return folded;
}

std::function<bool(const QString&)> TPicList::StandsFor(const QString& fileName) const {
    const bool exact = std::any_of(FItems.begin(), FItems.end(),
                                   [&fileName](const auto& p) { return p->FFileName == fileName; });
    if (exact)
        return [fileName](const QString& name) {
            return name == fileName;
        };
    return [fileName](const QString& name) {
        return SameFileName(name, fileName);
    };
}

bool TPicList::RemovePicture(const QString& fileName) {
    const auto standsFor = StandsFor(fileName);
    bool removed = false;
    for (int i = Count() - 1; i >= 0; --i)
        if (standsFor(FItems[size_t(i)]->FFileName)) {
            FItems.erase(FItems.begin() + i);
            removed = true;
        }
    return removed;
}

bool TPicList::RenamePicture(const QString& oldName, const QString& newName) {
    const auto standsFor = StandsFor(oldName);
    bool any = false;
    for (auto& p : FItems)
        if (standsFor(p->FFileName)) {
            p->FFileName = newName;
            any = true;
        }
    return any;
}

void TPicList::ClearExifFlags(const QString& fileName) {
    for (int i = Count() - 1; i >= 0; --i)
        if (SameFileName(FItems[size_t(i)]->FFileName, fileName)) {
            FItems[size_t(i)]->ClearExifFlags();
            return;
        }
}

void TPicList::updatePictureFileDate(const QString& fileName) {
    for (int i = Count() - 1; i >= 0; --i)
        if (SameFileName(FItems[size_t(i)]->FFileName, fileName)) {
            TPict& p = *FItems[size_t(i)];
            p.FDate = FileStamp(p.FFileName);
            p.ClearExifFlags();
            return;
        }
}

bool TPicList::getSelected(int index) const {
    return Pictures(index).GetSelected();
}

void TPicList::setSelected(int index, bool value) {
    TPict& p = Pictures(index);
    if (p.GetSelected() == value)
        return;
    if (value)
        p.FFlags |= pf_selected;
    else
        p.FFlags &= TPictFlags(~pf_selected);
    if (FOnSelectChange)
        FOnSelectChange(*this, index);
}

bool TPicList::ClearSelection() {
    bool any = false;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->GetSelected()) {
            setSelected(i, false);
            any = true;
        }
    return any;
}

int TPicList::GetSelectCount() const {
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto& p) { return p->GetSelected(); }));
}

bool TPicList::SetSelectedCell(int index) {
    if (index < 0 || index >= Count())
        return false;
    const bool cleared = ClearSelection();
    setSelected(index, true);
    return cleared;
}

QList<int> TPicList::SelectedIndexes() const {
    QList<int> result;
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->GetSelected())
            result << i;
    return result;
}

QString TPicList::NormalisedSortName(const QString& name) {
    if (name.size() < 6 || !name[0].isDigit() || !name[1].isDigit() || name[0] > u'9' || name[1] > u'9')
        return name;
    if (name.startsWith(QLatin1String("20")) || name.startsWith(QLatin1String("19")))
        return name;
    return (name[0] <= u'2' ? QStringLiteral("20") : QStringLiteral("19")) + name;
}

int TPicList::CompareNames(const QString& a, const QString& b) {
    return CompareFileNames(NormalisedSortName(ExtractFileName(a)), NormalisedSortName(ExtractFileName(b)));
}

void TPicList::Sort(TSortedBy order) {
    using P = std::unique_ptr<TPict>;
    const auto byName = [](const P& a, const P& b) {
        return CompareNames(a->FFileName, b->FFileName) < 0;
    };
    const auto byFolderThenName = [](bool descending) {
        return [descending](const P& a, const P& b) {
            const int f = CompareFileNames(ExtractFilePath(a->FFileName), ExtractFilePath(b->FFileName));
            if (f != 0)
                return descending ? f > 0 : f < 0;
            const int n = CompareNames(a->FFileName, b->FFileName);
            return descending ? n > 0 : n < 0;
        };
    };
    switch (order) {
    case sb_FileName:
        std::stable_sort(FItems.begin(), FItems.end(), byName);
        break;
    case sb_FileNameB:
        std::stable_sort(FItems.begin(), FItems.end(), [&](const P& a, const P& b) { return byName(b, a); });
        break;
    case sb_Date:
        std::stable_sort(FItems.begin(), FItems.end(),
                         [](const P& a, const P& b) { return a->FDate < b->FDate; });
        break;
    case sb_DateB:
        std::stable_sort(FItems.begin(), FItems.end(),
                         [](const P& a, const P& b) { return a->FDate > b->FDate; });
        break;
    case sb_FileSize:
    case sb_FileSizeB: {
        // The sizes are read from the file system once per sort.
        std::unordered_map<const TPict*, qint64> sizes;
        for (const auto& p : FItems) {
            const QFileInfo info(p->FFileName);
            sizes[p.get()] = info.exists() ? info.size() : -1;
        }
        const bool desc = order == sb_FileSizeB;
        std::stable_sort(FItems.begin(), FItems.end(), [&](const P& a, const P& b) {
            return desc ? sizes[a.get()] > sizes[b.get()] : sizes[a.get()] < sizes[b.get()];
        });
        break;
    }
    case sb_FolderFile:
        std::stable_sort(FItems.begin(), FItems.end(), byFolderThenName(false));
        break;
    case sb_FolderFileB:
        std::stable_sort(FItems.begin(), FItems.end(), byFolderThenName(true));
        break;
    }
}

void TPicList::Move(int from, int to) {
    auto item = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    FItems.insert(FItems.begin() + to, std::move(item));
}

void TPicList::SortOnFileName() {
    FSortedBy = FSortedBy == sb_FileName ? sb_FileNameB : sb_FileName;
    Sort(FSortedBy);
}

void TPicList::SortOnDate() {
    FSortedBy = FSortedBy == sb_Date ? sb_DateB : sb_Date;
    Sort(FSortedBy);
}

void TPicList::SortOnFileSize() {
    FSortedBy = FSortedBy == sb_FileSize ? sb_FileSizeB : sb_FileSize;
    Sort(FSortedBy);
}

void TPicList::SortOnFolderAddFileName() {
    FSortedBy = FSortedBy == sb_FolderFile ? sb_FolderFileB : sb_FolderFile;
    Sort(FSortedBy);
}

void TPicList::SortNow() {
    if (FSortedBy == sb_FileName || FSortedBy == sb_FileNameB || FSortedBy == sb_Date ||
        FSortedBy == sb_DateB)
        Sort(FSortedBy);
}

} // namespace lumo
