#include "albums/AlbumExport.h"

#include "albums/AlbumPaths.h"
#include "albums/AlbumTree.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "workflows/FileHandler.h"

#include <QDir>

namespace lumo {

namespace {

bool KeptInSafeName(QChar c) {
    static const QString umlauts = QStringLiteral("ÄÖÜßäöü");
    const char16_t u = c.unicode();
    return u == u' ' || u == u'-' || u == u'\\' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') ||
           (u >= u'A' && u <= u'Z') || umlauts.contains(c);
}

QString CountNotice(int n) {
    return n == 1 ? QStringLiteral("1 Bild kopiert.") : QStringLiteral("%1 Bilder kopiert.").arg(n);
}

// The copy service's counters and "Alle" answer belong to this run only.
class TCopyRun {
public:
    TCopyRun() { TFileHandler::Instance().PushCountersAndClear(); }
    ~TCopyRun() { TFileHandler::Instance().PopCounters(); }
    TCopyRun(const TCopyRun&) = delete;
    TCopyRun& operator=(const TCopyRun&) = delete;
};

constexpr int kCompareOption = 3;

} // namespace

QString SafeAlbumFileName(const QString& albumName) {
    QString name;
    for (const QChar c : albumName) {
        if (KeptInSafeName(c))
            name += c;
        else if (c == u':')
            name += u'\'';
        else if (!name.endsWith(u'_'))
            name += u'_';
        if (name.size() > 20)
            break;
    }
    return name.isEmpty() ? QStringLiteral("new") : name;
}

bool ConfirmExportTarget(const QString& target) {
    const QDir folder(target);
    if (!folder.exists() ||
        folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    return MsgBox().NoYes(QStringLiteral("Der Zielordner \r") + NativePath(target) +
                          QStringLiteral("\rist nicht leer.\r") +
                          QStringLiteral("Soll trotzdem in diesen Ordner kopiert werden?")) == mr_Yes;
}

TAlbumExportOutcome ExportAlbum(TAlbumTree& tree, const TAlbumNode& album, const QString& target,
                                const TAlbumExportOptions& options) {
    // The target is a folder, also when typed without its closing separator.
    const QString t = IncludeTrailingSeparator(QDir::fromNativeSeparators(target));
    const QString base = tree.AlbumDir();
    TAlbumExportOutcome outcome;
    TFileList exportList;
    TFileHandler& copier = TFileHandler::Instance();

    if (options.structured) {
        if (!base.isEmpty() && t.startsWith(base, Qt::CaseInsensitive)) {
            outcome.end = TAlbumExportOutcome::InsideBaseFolder;
            outcome.notice = QStringLiteral(
                "Dateien können entweder auf ein anderes Laufwerk oder\rin einen Ordner außerhalb des "
                "aktuellen Basisordners\rfür Bilder exportiert werden.");
            return outcome;
        }
        TBusyCursor busy;
        TCopyRun run;
        copier.ForceDirectories(t);
        tree.SaveTree(t + SafeAlbumFileName(album.Text()) + QStringLiteral(".hal"), &exportList, &album);
        for (const QString& picture : exportList.Items()) {
            const QString copy = t + QDir::fromNativeSeparators(RelativePicturePath(base, picture));
            copier.ForceDirectories(ExtractFilePath(copy));
            if (CopyPictureFile(picture, copy, kCompareOption) == cr_CancelAll)
                break;
        }
        outcome.count = exportList.Count();
    } else {
        if (const TFileList* own = album.FileList())
            for (const QString& picture : own->Items())
                exportList.Add(picture);
        if (options.withSubAlbums)
            album.AddPicturesOfChildren(exportList);
        if (exportList.IsEmpty()) {
            outcome.end = TAlbumExportOutcome::EmptyAlbum;
            outcome.notice =
                QStringLiteral("Das ausgewählte Album ist leer.\rEs wurden keine Bilder kopiert.");
            return outcome;
        }
        bool created = false;
        try {
            created = copier.ForceDirectories(t);
        } catch (const ELumoError&) {
        }
        if (!created) {
            outcome.end = TAlbumExportOutcome::NoTargetFolder;
            outcome.notice = QStringLiteral("Der Ordner\r\n") + NativePath(t) +
                             QStringLiteral("\r\nkann nicht angelegt werden.");
            return outcome;
        }
        TBusyCursor busy;
        TCopyRun run;
        for (const QString& picture : exportList.Items()) {
            const int result = CopyPictureFile(picture, t + ExtractFileName(picture), kCompareOption);
            if (result == cr_Done)
                ++outcome.count;
            else if (result == cr_CancelAll)
                break;
        }
    }
    if (outcome.count > 0)
        outcome.notice = CountNotice(outcome.count);
    return outcome;
}

} // namespace lumo
