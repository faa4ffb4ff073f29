#pragma once

#include "albums/FileList.h"

#include <QString>
#include <memory>
#include <vector>

namespace lumo {

class TAlbumTree;

// One album: a node of the album tree with its name, ordered sub-albums, expanded state
// and its own list of pictures. Nodes are owned by their parent; the tree owns the top.
// The list is guarded by the tree's lock: queries may come from any thread, changes come
// from the user-interface thread or from the album check.
class TAlbumNode {
public:
    TAlbumNode(TAlbumTree* aTree, QString name, TAlbumNode* parent); // Create1
    TAlbumNode(const TAlbumNode&) = delete;
    TAlbumNode& operator=(const TAlbumNode&) = delete;
    ~TAlbumNode();

    TAlbumTree* Tree() const { return FTree; }
    const QString& Text() const { return FText; }
    // Nothing for a top-level album.
    TAlbumNode* Parent() const;
    int Count() const { return static_cast<int>(FChildren.size()); }
    bool HasChildren() const { return !FChildren.empty(); }
    TAlbumNode* Child(int i) const { return FChildren[static_cast<size_t>(i)].get(); }
    int Index() const; // among its siblings
    int Level() const; // 0 for a top-level album
    // The next album in tree order (depth-first), or nothing after the last.
    TAlbumNode* GetNext() const;
    bool IsAncestorOf(const TAlbumNode* node) const;
    bool Expanded() const { return FExpanded; }

    // The own list; nothing until a picture was added (counts as empty).
    const TFileList* FileList() const { return FFileList.get(); }
    int PictureCount() const;

    // The names of the album and its ancestors from the top, joined by "\".
    QString Path() const;

    int PictureIndexOf(const QString& fileName) const;
    bool InAlbum(const QString& fileName) const { return PictureIndexOf(fileName) >= 0; }

    // Adds to the own list, or, for an album with sub-albums and not `thisNodeOnly`, to
    // every album without sub-albums below it (then always true). False when already there
    // or while the check runs.
    bool Add(const QString& fileName, bool thisNodeOnly);
    // Removes the picture from the own list; whether it was there.
    bool Del(const QString& fileName);
    // Removes every entry equal to fileName with case ignored, from this album only.
    void DelFromAnyAlbum(const QString& fileName);

    TAlbumNode* GetFirstLeaf();
    const TAlbumNode* GetFirstLeaf() const { return const_cast<TAlbumNode*>(this)->GetFirstLeaf(); }
    // Appends the pictures of every album below, depth-first.
    void AddPicturesOfChildren(TFileList& list) const;
    // Keeps in `list` only what every album without sub-albums below this one contains.
    void OnlyAllLeafes(TFileList& list) const;

    // Checks the own list on disk (the album check); false when the user cancelled.
    bool checkFiles(int& cnt);
    // True (after telling the user) while the album check runs.
    bool checking() const;
    void UpdateFolderName(const QString& FolderOldName, const QString& FolderNewName);
    // Marks the tree modified and reports the change of this album's contents.
    void Modified();

private:
    friend class TAlbumTree;

    TFileList& EnsureFileList();
    bool AddLocked(const QString& fileName, bool thisNodeOnly, std::vector<TAlbumNode*>& changed);
    std::unique_ptr<TAlbumNode> TakeChild(int index);
    void InsertChild(int index, std::unique_ptr<TAlbumNode> child);

    TAlbumTree* FTree;
    QString FText;
    TAlbumNode* FParent; // the tree's hidden root for top-level albums
    std::vector<std::unique_ptr<TAlbumNode>> FChildren;
    bool FExpanded = false;
    bool FToExpand = false; // set while loading: expand once the file is read
    std::unique_ptr<TFileList> FFileList;
};

} // namespace lumo
