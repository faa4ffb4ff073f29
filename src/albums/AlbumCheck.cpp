// The album check: after start-up the background worker walks all albums, re-finds moved
// pictures in folders where other missing pictures turned up, lets the user locate the
// rest and drops the references the user gives up.

#include "albums/AlbumTree.h"
#include "common/DialogService.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/UiThread.h"

#include <QDir>
#include <QFileInfo>
#include <QReadLocker>

namespace lumo {

void TAlbumTree::checkFiles(const std::atomic<bool>* stop, const std::function<void(const QString&)>& state) {
    auto say = [&state](const QString& text) {
        if (state)
            state(text);
    };
    say(QStringLiteral("Albumdateien prüfen"));
    std::vector<TAlbumNode*> albums;
    {
        QWriteLocker lock(&FLock);
        FAlbumChecking = true;
        // The structure cannot change while the check runs: every change is refused now.
        ForEach([&albums](TAlbumNode& n) { albums.push_back(&n); });
    }
    struct TEndCheck {
        std::atomic<bool>& flag;
        ~TEndCheck() { flag = false; }
    } endCheck{FAlbumChecking};
    int i = 0;
    int cnt = 0;
    for (TAlbumNode* album : albums) {
        if (stop && *stop)
            break;
        if (!album->checkFiles(cnt))
            break;
        ++i;
    }
    FAlbumChecking = false;
    say(QStringLiteral("%1 Bilder in %2 Albumknoten überprüft").arg(cnt).arg(i));
}

bool TAlbumNode::checkFiles(int& cnt) {
    QStringList entries;
    {
        QReadLocker lock(&FTree->FLock);
        if (!FFileList)
            return true;
        entries = FFileList->ToStringList();
    }
    cnt += static_cast<int>(entries.size());
    // The list stays sorted throughout (replacements are re-inserted), so the queries the
    // user-interface thread makes meanwhile still find what they look for.
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const QString& fn = entries[i];
        if (QFileInfo::exists(fn))
            continue;
        QString newName = fn;
        bool found = FTree->inFindPathes(newName);
        if (!found && !FTree->FindPicture(newName, found))
            return false;
        {
            QWriteLocker lock(&FTree->FLock);
            FFileList->RemoveAll(fn);
            if (found) {
                FFileList->Add(newName);
                FTree->FFindPathes.Add(ExtractFilePath(newName));
            }
        }
        Modified();
    }
    return true;
}

bool TAlbumTree::inFindPathes(QString& fn) {
    const QString name = ExtractFileName(fn);
    QStringList folders;
    {
        QReadLocker lock(&FLock);
        folders = FFindPathes.ToStringList();
    }
    for (const QString& folder : folders) {
        const QString candidate = folder + name;
        if (QFileInfo::exists(candidate)) {
            fn = candidate;
            return true;
        }
    }
    return false;
}

QStringList TAlbumTree::FindPathes() const {
    QReadLocker lock(&FLock);
    return FFindPathes.ToStringList();
}

bool TAlbumTree::FindPicture(QString& fn, bool& found) {
    QString start = ExtractFilePath(fn);
    while (!start.isEmpty() && start.endsWith(u'/') && !QDir(start).exists())
        start = ParentFolder(start);
    const QString ext = ExtractFileExt(fn);
    std::optional<QString> picked;
    RunOnUiThread([&] {
        picked = Dialogs().OpenFile(QStringLiteral("Wiederfinden von ") + NativePath(fn), start,
                                    FilterFromPairs(QStringLiteral("*%1|*%1").arg(ext)));
    });
    if (picked) {
        const QString newName = QDir::fromNativeSeparators(QFileInfo(*picked).absoluteFilePath());
        RenamePicture(fn, newName, false);
        fn = newName;
        found = true;
        return true;
    }
    found = false;
    int answer = mr_No;
    RunOnUiThread([&] { answer = MsgBox().NoYes(QStringLiteral("Prüfen der Albumeinträge abbrechen?")); });
    return answer != mr_Yes;
}

} // namespace lumo
