#include "albums/AlbumNode.h"

#include "albums/AlbumTree.h"
#include "common/FileNames.h"

#include <QReadLocker>

namespace lumo {

TAlbumNode::TAlbumNode(TAlbumTree* aTree, QString name, TAlbumNode* parent)
    : FTree(aTree), FText(std::move(name)), FParent(parent) {}

TAlbumNode::~TAlbumNode() = default;

TAlbumNode* TAlbumNode::Parent() const {
    return FParent && FParent->FParent ? FParent : nullptr;
}

int TAlbumNode::Index() const {
    if (!FParent)
        return 0;
    const auto& siblings = FParent->FChildren;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

int TAlbumNode::Level() const {
    int level = -1;
    for (const TAlbumNode* n = FParent; n; n = n->FParent)
        ++level;
    return level;
}

TAlbumNode* TAlbumNode::GetNext() const {
    if (HasChildren())
        return FChildren.front().get();
    for (const TAlbumNode* n = this; n->FParent; n = n->FParent) {
        const int i = n->Index();
        if (i + 1 < n->FParent->Count())
            return n->FParent->Child(i + 1);
    }
    return nullptr;
}

bool TAlbumNode::IsAncestorOf(const TAlbumNode* node) const {
    for (const TAlbumNode* n = node ? node->FParent : nullptr; n; n = n->FParent)
        if (n == this)
            return true;
    return false;
}

int TAlbumNode::PictureCount() const {
    QReadLocker lock(&FTree->FLock);
    return FFileList ? FFileList->Count() : 0;
}

QString TAlbumNode::Path() const {
    QString path = FText;
    for (const TAlbumNode* n = Parent(); n; n = n->Parent())
        path = n->FText + u'\\' + path;
    return path;
}

int TAlbumNode::PictureIndexOf(const QString& fileName) const {
    QReadLocker lock(&FTree->FLock);
    return FFileList ? FFileList->IndexOf(fileName) : -1;
}

TFileList& TAlbumNode::EnsureFileList() {
    if (!FFileList)
        FFileList = std::make_unique<TFileList>();
    return *FFileList;
}

bool TAlbumNode::AddLocked(const QString& fileName, bool thisNodeOnly, std::vector<TAlbumNode*>& changed) {
    if (HasChildren() && !thisNodeOnly) {
        for (const auto& child : FChildren)
            child->AddLocked(fileName, false, changed);
        return true;
    }
    if (!EnsureFileList().Add(fileName))
        return false;
    changed.push_back(this);
    return true;
}

bool TAlbumNode::Add(const QString& fileName, bool thisNodeOnly) {
    std::vector<TAlbumNode*> changed;
    bool result;
    {
        auto lock = FTree->LockForChange();
        if (!lock)
            return false;
        result = AddLocked(fileName, thisNodeOnly, changed);
    }
    for (TAlbumNode* node : changed)
        if (node != this)
            FTree->ContentsChanged(node);
    if (!changed.empty())
        Modified();
    return result;
}

bool TAlbumNode::Del(const QString& fileName) {
    {
        auto lock = FTree->LockForChange();
        if (!lock || !FFileList || !FFileList->Remove(fileName))
            return false;
    }
    Modified();
    return true;
}

void TAlbumNode::DelFromAnyAlbum(const QString& fileName) {
    int removed = 0;
    {
        auto lock = FTree->LockForChange();
        if (!lock || !FFileList)
            return;
        removed = FFileList->RemoveAll(fileName);
    }
    if (removed > 0)
        Modified();
}

TAlbumNode* TAlbumNode::GetFirstLeaf() {
    TAlbumNode* n = this;
    while (n->HasChildren())
        n = n->FChildren.front().get();
    return n;
}

void TAlbumNode::AddPicturesOfChildren(TFileList& list) const {
    QReadLocker lock(&FTree->FLock);
    for (const auto& child : FChildren) {
        if (child->FFileList)
            for (const QString& fn : child->FFileList->Items())
                list.Add(fn);
        child->AddPicturesOfChildren(list);
    }
}

void TAlbumNode::OnlyAllLeafes(TFileList& list) const {
    QReadLocker lock(&FTree->FLock);
    for (const auto& child : FChildren) {
        if (child->HasChildren()) {
            child->OnlyAllLeafes(list);
        } else if (child->FFileList) {
            list.IntersectWith(*child->FFileList);
        } else {
            list.Clear();
        }
    }
}

bool TAlbumNode::checking() const {
    return FTree->checking();
}

void TAlbumNode::UpdateFolderName(const QString& FolderOldName, const QString& FolderNewName) {
    // Whole folder names only: renaming "Rom" must not touch "Rom 2017".
    const QString oldFolder = IncludeTrailingSeparator(FolderOldName);
    const QString newFolder = IncludeTrailingSeparator(FolderNewName);
    int changes = 0;
    {
        auto lock = FTree->LockForChange();
        if (!lock || !FFileList)
            return;
        QStringList moved;
        for (int i = FFileList->Count() - 1; i >= 0; --i) {
            const QString& fn = (*FFileList)[i];
            if (PathStartsWith(fn, oldFolder)) {
                moved << newFolder + fn.mid(oldFolder.size());
                FFileList->RemoveAt(i);
            }
        }
        for (const QString& fn : moved)
            FFileList->Add(fn);
        changes = static_cast<int>(moved.size());
    }
    if (changes > 0)
        Modified();
}

void TAlbumNode::Modified() {
    FTree->ContentsChanged(this);
}

std::unique_ptr<TAlbumNode> TAlbumNode::TakeChild(int index) {
    auto it = FChildren.begin() + index;
    std::unique_ptr<TAlbumNode> child = std::move(*it);
    FChildren.erase(it);
    child->FParent = nullptr;
    return child;
}

void TAlbumNode::InsertChild(int index, std::unique_ptr<TAlbumNode> child) {
    child->FParent = this;
    FChildren.insert(FChildren.begin() + index, std::move(child));
}

} // namespace lumo
