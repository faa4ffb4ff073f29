#include "albums/AlbumTree.h"

#include "albums/AlbumPaths.h"
#include "common/AtomicFile.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lumo {

namespace {

const QString kPatience = QStringLiteral("Bitte noch etwas Geduld - Album wird noch überprüft.");

struct TAlbumLine {
    int level = 0;
    QString name;
    bool expanded = false;
};

TAlbumLine ParseAlbumLine(const QString& line) {
    TAlbumLine result;
    qsizetype i = 1;
    while (i < line.size() && (line[i] == u'\t' || line[i] == u' ')) {
        ++result.level;
        ++i;
    }
    result.name = line.mid(i);
    // Every final mark goes, so a name read is a name that is written back the same.
    while (result.name.endsWith(kAlbumExpandedMark)) {
        result.name.chop(1);
        result.expanded = true;
    }
    return result;
}

void SortChildren(std::vector<std::unique_ptr<TAlbumNode>>& children) {
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return LocaleCompareNames(a->Text(), b->Text()) < 0;
    });
}

} // namespace

// Announces a change of the albums' structure to the views before and after it. It must
// live longer than any lock on the tree: the views read the tree, and so take its lock, as
// soon as they hear of the change.
class TAlbumTree::TStructureChange {
public:
    explicit TStructureChange(TAlbumTree& tree) : FTree(tree) { emit FTree.StructureAboutToChange(); }
    ~TStructureChange() { emit FTree.StructureChanged(); }
    TStructureChange(const TStructureChange&) = delete;
    TStructureChange& operator=(const TStructureChange&) = delete;

private:
    TAlbumTree& FTree;
};

TAlbumTree::TAlbumTree(QObject* parent)
    : QObject(parent), FRoot(std::make_unique<TAlbumNode>(this, QString(), nullptr)) {}

TAlbumTree::~TAlbumTree() = default;

int TAlbumTree::AlbumCount() const {
    int n = 0;
    ForEach([&n](TAlbumNode&) { ++n; });
    return n;
}

bool TAlbumTree::Contains(const TAlbumNode* node) const {
    bool found = false;
    ForEach([&](TAlbumNode& n) { found = found || &n == node; });
    return found;
}

void TAlbumTree::ForEach(const std::function<void(TAlbumNode&)>& fn) const {
    for (TAlbumNode* n = First(); n; n = n->GetNext())
        fn(*n);
}

void TAlbumTree::SetSelected(TAlbumNode* node) {
    if (FSelected == node)
        return;
    FSelected = node;
    emit SelectionChanged(node);
}

std::unique_ptr<QWriteLocker> TAlbumTree::LockForChange() {
    auto lock = std::make_unique<QWriteLocker>(&FLock);
    if (!FAlbumChecking)
        return lock;
    lock.reset();
    MsgBox().Notice(kPatience);
    return nullptr;
}

QString TAlbumTree::PatienceText() {
    return kPatience;
}

bool TAlbumTree::checking() const {
    if (!FAlbumChecking)
        return false;
    MsgBox().Notice(kPatience);
    return true;
}

void TAlbumTree::ContentsChanged(TAlbumNode* node) {
    FModified = true;
    emit NotifyChangeNodeContents(node);
}

void TAlbumTree::SetModified() {
    FModified = true;
}

// -- structure

TAlbumNode* TAlbumTree::AddAlbum(TAlbumNode* parent, const QString& name) {
    TAlbumNode* owner = parent ? parent : FRoot.get();
    if (checking())
        return nullptr;
    TStructureChange change(*this);
    auto lock = LockForChange();
    if (!lock)
        return nullptr;
    owner->InsertChild(owner->Count(), std::make_unique<TAlbumNode>(this, name, owner));
    FModified = true;
    return owner->FChildren.back().get();
}

TAlbumNode* TAlbumTree::InsertAlbumBefore(TAlbumNode* sibling, const QString& name) {
    if (!sibling)
        return AddAlbum(nullptr, name);
    TAlbumNode* owner = sibling->FParent;
    if (checking())
        return nullptr;
    TStructureChange change(*this);
    auto lock = LockForChange();
    if (!lock)
        return nullptr;
    const int at = sibling->Index();
    owner->InsertChild(at, std::make_unique<TAlbumNode>(this, name, owner));
    FModified = true;
    return owner->Child(at);
}

bool TAlbumTree::DeleteAlbum(TAlbumNode* node) {
    if (!node || !Contains(node))
        return false;
    TAlbumNode* next = nullptr;
    if (checking())
        return false;
    {
        TStructureChange change(*this);
        auto lock = LockForChange();
        if (!lock)
            return false;
        const int at = node->Index();
        TAlbumNode* owner = node->FParent;
        if (at > 0)
            next = owner->Child(at - 1);
        else if (node->Parent())
            next = node->Parent();
        if (FPopUpNode == node || node->IsAncestorOf(FPopUpNode))
            FPopUpNode = nullptr;
        if (FSelected == node || node->IsAncestorOf(FSelected))
            FSelected = nullptr;
        owner->TakeChild(at);
        if (!next)
            next = First();
        FModified = true;
    }
    SetSelected(next);
    emit NotifyChangeNodeContents(next);
    return true;
}

bool TAlbumTree::MoveAlbum(TAlbumNode* node, TAlbumNode* newParent) {
    if (!node || node == newParent || node->IsAncestorOf(newParent))
        return false;
    TAlbumNode* owner = newParent ? newParent : FRoot.get();
    if (checking())
        return false;
    TStructureChange change(*this);
    auto lock = LockForChange();
    if (!lock)
        return false;
    std::unique_ptr<TAlbumNode> moved = node->FParent->TakeChild(node->Index());
    owner->InsertChild(owner->Count(), std::move(moved));
    FModified = true;
    return true;
}

bool TAlbumTree::SortAlbums() {
    if (checking())
        return false;
    TStructureChange change(*this);
    auto lock = LockForChange();
    if (!lock)
        return false;
    SortChildren(FRoot->FChildren);
    ForEach([](TAlbumNode& n) { SortChildren(n.FChildren); });
    FModified = true;
    return true;
}

bool TAlbumTree::RenameAlbum(TAlbumNode* node, const QString& typed) {
    // In the file, leading blanks count as levels and control characters mark lines: a name
    // keeps neither. An empty name could not be told apart.
    QString name;
    for (QChar c : typed)
        if (c.unicode() >= 0x20)
            name += c;
    name = name.trimmed();
    if (!node || name.isEmpty() || name == node->FText)
        return false;
    {
        auto lock = LockForChange();
        if (!lock)
            return false;
        node->FText = name;
        FModified = true;
    }
    emit NodeChanged(node);
    return true;
}

void TAlbumTree::SetExpanded(TAlbumNode* node, bool expanded) {
    if (!node || node->FExpanded == expanded)
        return;
    node->FExpanded = expanded;
    FModified = true;
    emit NodeChanged(node);
}

void TAlbumTree::EditName(TAlbumNode* node) {
    emit EditNameRequested(node);
}

void TAlbumTree::CloseEdit() {
    emit CloseEditRequested();
}

// -- file

void TAlbumTree::SetAlbumFolder(const QString& folder) {
    FAlbumDir = IncludeTrailingSeparator(folder);
    FFileName = FAlbumDir + kAlbumFileName;
}

void TAlbumTree::LoadFromFile(const QString& aFileName) {
    if (!QFileInfo::exists(aFileName) || checking())
        return;
    SaveIfModified();
    FFileName = aFileName;
    FAlbumDir = ExtractFilePath(aFileName);
    QString error;
    const std::optional<QStringList> lines = ReadTextFileLines(aFileName, &error);
    TStructureChange change(*this);
    QWriteLocker lock(&FLock);
    while (FRoot->HasChildren())
        FRoot->TakeChild(FRoot->Count() - 1);
    FSelected = nullptr;
    FPopUpNode = nullptr;
    FLoadFailed = false;
    // Whatever was read stays visible; the file keeps what could not be read (see SaveTree).
    auto finish = [this] {
        ForEach([](TAlbumNode& n) { n.FExpanded = n.FToExpand && n.HasChildren(); });
        FSelected = First();
    };
    try {
        if (!lines)
            throw EAlbumError(QStringLiteral("Die Albumdatei\r%1\rkann nicht gelesen werden:\r%2")
                                  .arg(NativePath(aFileName), error));
        ReadLines(*lines);
    } catch (const EAlbumError&) {
        FLoadFailed = true;
        finish();
        throw;
    }
    finish();
}

void TAlbumTree::ReadLines(const QStringList& lines) {
    TAlbumNode* c = nullptr;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        if (line[0] != kAlbumLineMark) {
            if (!c)
                throw EAlbumError(QStringLiteral("Zeile in der Datei\r%1\rin falscher Position:\r%2")
                                      .arg(NativePath(FFileName), line));
            c->EnsureFileList().Add(ResolvePicturePath(FAlbumDir, line));
            continue;
        }
        const TAlbumLine album = ParseAlbumLine(line);
        TAlbumNode* owner = FRoot.get();
        if (c) {
            const int level = c->Level();
            if (album.level >= level + 2)
                throw EAlbumError(QStringLiteral("Ungültige Ebene (%1) für Eintrag \"%2\"")
                                      .arg(album.level)
                                      .arg(album.name));
            if (album.level == level + 1) {
                owner = c;
            } else {
                TAlbumNode* a = c;
                while (a->Level() > album.level)
                    a = a->FParent;
                owner = a->FParent;
            }
        }
        owner->InsertChild(owner->Count(), std::make_unique<TAlbumNode>(this, album.name, owner));
        c = owner->FChildren.back().get();
        c->FToExpand = album.expanded;
    }
}

QStringList TAlbumTree::TreeLines(const TAlbumNode* root, TFileList* aFileList, int& count) const {
    QStringList lines;
    count = 0;
    auto write = [&](const TAlbumNode& n) {
        ++count;
        QString line(kAlbumLineMark);
        line += QString(n.Level(), u'\t') + n.FText;
        if (n.FExpanded && n.HasChildren())
            line += kAlbumExpandedMark;
        lines << line;
        if (!n.FFileList)
            return;
        for (const QString& fn : n.FFileList->Items()) {
            lines << RelativePicturePath(FAlbumDir, fn);
            if (aFileList)
                aFileList->Add(fn);
        }
    };
    if (root) {
        write(*root);
        for (const TAlbumNode* n = root->GetNext(); n && root->IsAncestorOf(n); n = n->GetNext())
            write(*n);
    } else {
        ForEach(write);
    }
    return lines;
}

int TAlbumTree::SaveTree(const QString& fn, TFileList* aFileList, const TAlbumNode* root) {
    CloseEdit();
    int count = 0;
    QStringList lines;
    {
        QReadLocker lock(&FLock);
        lines = TreeLines(root, aFileList, count);
    }
    if (count == 0)
        return 0;
    if (FLoadFailed && !root && QFileInfo(fn) == QFileInfo(FFileName))
        KeepBrokenFile();
    QString error;
    if (!WriteFileAtomically(fn, EncodeTextLines(lines), &error))
        throw EAlbumError(QStringLiteral("Die Albumdatei\r%1\rkann nicht gespeichert werden:\r%2")
                              .arg(NativePath(fn), error));
    if (!root && QFileInfo(fn) == QFileInfo(FFileName))
        FLoadFailed = false;
    return count;
}

// The album file could be read only in part: before the first save replaces it, the
// original goes to "<name>.bak" (or "<name>.bak2", ...), so nothing the tree lacks is lost.
void TAlbumTree::KeepBrokenFile() {
    if (!QFileInfo::exists(FFileName))
        return;
    QString backup = FFileName + QStringLiteral(".bak");
    for (int i = 2; QFileInfo::exists(backup); ++i)
        backup = FFileName + QStringLiteral(".bak%1").arg(i);
    if (!QFile::copy(FFileName, backup))
        throw EAlbumError(
            QStringLiteral(
                "Die Albumdatei\r%1\rkonnte nur teilweise gelesen werden, und die Sicherungskopie\r%2\r"
                "kann nicht angelegt werden. Die Alben werden nicht gespeichert.")
                .arg(NativePath(FFileName), NativePath(backup)));
}

void TAlbumTree::SaveToFile(const QString& aFileName) {
    if (checking())
        return;
    if (SaveTree(aFileName) > 0)
        FModified = false;
}

bool TAlbumTree::SaveIfModified() {
    if (!FModified)
        return true;
    if (FFileName.isEmpty())
        throw EAlbumError(QStringLiteral("Speichern nicht möglich - noch kein Dateiname festgelegt"));
    if (checking())
        return false;
    SaveToFile(FFileName);
    return true;
}

// -- pictures

bool TAlbumTree::AddToAlbum(const QString& FileName) {
    if (checking() || !FPopUpNode)
        return false;
    return FPopUpNode->Add(FileName, false);
}

bool TAlbumTree::RemoveFromAlbum(const QString& FileName) {
    if (checking() || !FPopUpNode)
        return false;
    return FPopUpNode->Del(FileName);
}

void TAlbumTree::DelFromAnyAlbum(const QString& fn) {
    if (checking())
        return;
    ForEach([&fn](TAlbumNode& n) { n.DelFromAnyAlbum(fn); });
}

int TAlbumTree::InAnyAlbum(const QString& fn) const {
    QReadLocker lock(&FLock);
    int count = 0;
    for (TAlbumNode* n = First(); n && count < 2; n = n->GetNext())
        if (n->FFileList && n->FFileList->Contains(fn))
            ++count;
    return count;
}

QStringList TAlbumTree::GetContainingAlbums(const QString& fn) const {
    QReadLocker lock(&FLock);
    QStringList paths;
    ForEach([&](TAlbumNode& n) {
        if (n.FFileList && n.FFileList->Contains(fn))
            paths << n.Path();
    });
    return paths;
}

bool TAlbumTree::InSelectedALbum(const QString& FileName) const {
    return FSelected && FSelected->InAlbum(FileName);
}

void TAlbumTree::RenamePicture(const QString& oldName, const QString& newName, bool outOfChecking) {
    if (outOfChecking && checking())
        return;
    bool changed = false;
    {
        QWriteLocker lock(&FLock);
        ForEach([&](TAlbumNode& n) {
            if (n.FFileList && n.FFileList->RemoveAll(oldName) > 0) {
                n.FFileList->Add(newName);
                changed = true;
            }
        });
    }
    if (changed)
        ContentsChanged(nullptr);
}

void TAlbumTree::UpdateFolderName(const QString& FolderOldName, const QString& FolderNewName) {
    if (checking())
        return;
    ForEach([&](TAlbumNode& n) { n.UpdateFolderName(FolderOldName, FolderNewName); });
}

bool TAlbumTree::ImportFileList(const QStringList& lines) {
    if (!FSelected || lines.isEmpty())
        return false;
    {
        auto lock = LockForChange();
        if (!lock)
            return false;
        TFileList& list = FSelected->EnsureFileList();
        for (const QString& line : lines)
            if (!line.trimmed().isEmpty())
                list.Add(line);
    }
    FSelected->Modified();
    return true;
}

QStringList AlbumPicturesToShow(const TAlbumNode& node, int showSubAlb) {
    TFileList collected;
    if (const TFileList* own = node.FileList())
        for (const QString& fn : own->Items())
            collected.Add(fn);
    if (node.HasChildren() && showSubAlb == 1) {
        const TFileList* first = node.GetFirstLeaf()->FileList();
        if (!first)
            collected.Clear();
        else
            for (const QString& fn : first->Items())
                collected.Add(fn);
        node.OnlyAllLeafes(collected);
    } else if (node.HasChildren() && showSubAlb == 2) {
        node.AddPicturesOfChildren(collected);
    }
    return collected.ToStringList();
}

TAlbumNode* FindAlbum(const TAlbumTree& tree, const QString& pathOrName, bool* ambiguous) {
    if (ambiguous)
        *ambiguous = false;
    QString path = pathOrName;
    path.replace(u'/', u'\\');
    TAlbumNode* caseless = nullptr;
    QList<TAlbumNode*> named;
    TAlbumNode* exact = nullptr;
    tree.ForEach([&](TAlbumNode& n) {
        const QString p = n.Path();
        if (!exact && p == path)
            exact = &n;
        if (!caseless && p.compare(path, Qt::CaseInsensitive) == 0)
            caseless = &n;
        if (n.Text().compare(pathOrName, Qt::CaseInsensitive) == 0)
            named << &n;
    });
    if (exact)
        return exact;
    if (caseless)
        return caseless;
    if (named.size() == 1)
        return named.front();
    if (ambiguous)
        *ambiguous = named.size() > 1;
    return nullptr;
}

} // namespace lumo
