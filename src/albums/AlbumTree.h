#pragma once

#include "albums/AlbumNode.h"
#include "common/Errors.h"

#include <QObject>
#include <QReadWriteLock>
#include <QStringList>
#include <atomic>
#include <functional>

namespace lumo {

// The pictures shown for an album, sorted and once each: its own, and for an album with
// sub-albums by `showSubAlb`: 1 also those every album without sub-albums below it holds
// (keeping only what all of them hold), 2 also all pictures of the albums below it.
QStringList AlbumPicturesToShow(const TAlbumNode& node, int showSubAlb);

// The album named by its Path ("Urlaub\2017"; "/" may stand for "\"), or, failing that,
// by its own name when exactly one album has it; nothing otherwise. `ambiguous` tells
// whether several albums had that name.
TAlbumNode* FindAlbum(const TAlbumTree& tree, const QString& pathOrName, bool* ambiguous = nullptr);

// A problem with an album file; the text is shown to the user.
class EAlbumError : public ELumoError {
public:
    using ELumoError::ELumoError;
};

inline constexpr char16_t kAlbumLineMark = u'\x02';
inline constexpr char16_t kAlbumExpandedMark = u'\x03';
inline const QString kAlbumFileName = QStringLiteral("Album.hal");

// The albums: a tree of TAlbumNodes, the album file it is loaded from and saved to, the
// membership queries the grid and the picture commands use, and the album check that
// repairs or drops references to pictures moved or deleted outside the program.
//
// The tree lives on the user-interface thread. The album check runs on the background
// worker; while it runs every change is refused with a notice (`checking`), and a lock
// keeps the queries the user-interface thread makes meanwhile consistent.
class TAlbumTree : public QObject {
    Q_OBJECT
public:
    explicit TAlbumTree(QObject* parent = nullptr); // create
    ~TAlbumTree() override;

    // -- albums
    TAlbumNode* Root() const { return FRoot.get(); } // hidden: its children are the top-level albums
    int TopCount() const { return FRoot->Count(); }
    TAlbumNode* First() const { return FRoot->HasChildren() ? FRoot->Child(0) : nullptr; }
    int AlbumCount() const;
    bool Contains(const TAlbumNode* node) const;
    // Calls `fn` for every album in tree order.
    void ForEach(const std::function<void(TAlbumNode&)>& fn) const;

    TAlbumNode* Selected() const { return FSelected; }
    void SetSelected(TAlbumNode* node);
    TAlbumNode* PopUpNode() const { return FPopUpNode; }
    void SetPopUpNode(TAlbumNode* node) { FPopUpNode = node; }

    // Structure changes; each refuses (with the notice) while the check runs. `parent`
    // nothing means the top level.
    TAlbumNode* AddAlbum(TAlbumNode* parent, const QString& name);
    TAlbumNode* InsertAlbumBefore(TAlbumNode* sibling, const QString& name);
    bool DeleteAlbum(TAlbumNode* node);
    // Makes `node` (with its sub-albums) the last child of `newParent`; refused onto itself
    // or below itself.
    bool MoveAlbum(TAlbumNode* node, TAlbumNode* newParent);
    // Sorts the albums by name at every level, in the user's language.
    bool SortAlbums();
    bool RenameAlbum(TAlbumNode* node, const QString& name);
    // Expansion is part of the file, so a change marks the tree modified.
    void SetExpanded(TAlbumNode* node, bool expanded);
    // Asks the view to start (or end) editing an album's name in place.
    void EditName(TAlbumNode* node);
    void CloseEdit();

    // -- file
    const QString& FileName() const { return FFileName; }
    const QString& AlbumDir() const { return FAlbumDir; }
    // Sets the base folder and the album file in it (for a tree that has none yet).
    void SetAlbumFolder(const QString& folder);
    void LoadFromFile(const QString& aFileName);
    void SaveToFile(const QString& aFileName);
    // Writes `root` and the albums below it (all albums without a root); returns how many
    // albums were written. Nothing is written when there is no album. Every picture written
    // is also added to `aFileList` when given.
    int SaveTree(const QString& fn, TFileList* aFileList = nullptr, const TAlbumNode* root = nullptr);
    bool SaveIfModified();
    bool Modified() const { return FModified; }
    void SetModified();

    // -- pictures
    bool AddToAlbum(const QString& FileName);
    bool RemoveFromAlbum(const QString& FileName);
    void DelFromAnyAlbum(const QString& fn);
    // In how many albums' own lists: 0, 1 or 2 (two or more).
    int InAnyAlbum(const QString& fn) const;
    // The Paths of the albums whose own list holds the picture, in tree order.
    QStringList GetContainingAlbums(const QString& fn) const;
    bool InSelectedALbum(const QString& FileName) const;
    void RenamePicture(const QString& oldName, const QString& newName, bool outOfChecking);
    void UpdateFolderName(const QString& FolderOldName, const QString& FolderNewName);
    // Adds every line of a name list to the selected album.
    bool ImportFileList(const QStringList& lines);

    // -- the album check
    bool AlbumChecking() const { return FAlbumChecking; }
    // True, after the plain notice, while the check runs.
    bool checking() const;
    // That notice: "Bitte noch etwas Geduld - Album wird noch überprüft."
    static QString PatienceText();
    // Walks all albums; `stop` is polled between albums, `state` receives the state texts.
    void checkFiles(const std::atomic<bool>* stop = nullptr,
                    const std::function<void(const QString&)>& state = {});
    // Lets the user locate a missing picture; false when the whole check is to stop.
    bool FindPicture(QString& fn, bool& found);
    // Looks for the picture's name in the folders where missing pictures turned up.
    bool inFindPathes(QString& fn);
    QStringList FindPathes() const;

signals:
    void NotifyChangeNodeContents(lumo::TAlbumNode* node); // node may be nothing
    void StatusText(const QString& text);
    void StructureAboutToChange();
    void StructureChanged();
    void NodeChanged(lumo::TAlbumNode* node);
    void SelectionChanged(lumo::TAlbumNode* node);
    void EditNameRequested(lumo::TAlbumNode* node);
    void CloseEditRequested();

private:
    friend class TAlbumNode;
    class TStructureChange;

    // The write lock for a change, or nothing (after the notice) while the check runs.
    std::unique_ptr<QWriteLocker> LockForChange();
    void ContentsChanged(TAlbumNode* node);
    void ReadLines(const QStringList& lines);
    QStringList TreeLines(const TAlbumNode* root, TFileList* aFileList, int& count) const;
    void KeepBrokenFile();

    std::unique_ptr<TAlbumNode> FRoot;
    QString FFileName;
    std::atomic<bool> FModified{false};
    QString FAlbumDir;
    TAlbumNode* FPopUpNode = nullptr;
    TAlbumNode* FSelected = nullptr;
    TFileList FFindPathes; // folders where missing pictures were found
    std::atomic<bool> FAlbumChecking{false};
    bool FLoadFailed = false; // the file on disk holds more than the tree: keep a copy before overwriting
    mutable QReadWriteLock FLock{QReadWriteLock::Recursive};
};

} // namespace lumo
