// brimlo-tool list, thumbs: folders as the picture list and the thumbnail cache see them.
#include "catalogue/FolderListing.h"
#include "catalogue/PicList.h"
#include "catalogue/Thumbnails.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "tool/ToolArgs.h"
#include "tool/ToolCommand.h"

#include <QDir>
#include <QElapsedTimer>

namespace lumo::tool {

namespace {

int RunList(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("sort")}, {QStringLiteral("descending")});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Ordner erwartet."));
    const QString folder = args.positional().front();
    if (!QDir(folder).exists()) {
        PrintError(QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(folder));
        return kExitFailed;
    }
    const QString sort = args.value(QStringLiteral("sort")).value_or(QStringLiteral("name"));
    const bool descending = args.flag(QStringLiteral("descending"));
    TPicList list;
    LoadPicturesOfFolder(QDir(folder).absolutePath(), list);
    // The sort commands toggle: from another order they sort ascending, again descending.
    if (sort == u"name") {
        list.SetSortedBy(descending ? sb_FileName : sb_Date);
        list.SortOnFileName();
    } else if (sort == u"date") {
        list.SetSortedBy(descending ? sb_Date : sb_FileName);
        list.SortOnDate();
    } else if (sort == u"size") {
        list.SetSortedBy(descending ? sb_FileSize : sb_FileName);
        list.SortOnFileSize();
    } else if (sort == u"folder") {
        list.SetSortedBy(descending ? sb_FolderFile : sb_FileName);
        list.SortOnFolderAddFileName();
    } else {
        return UsageError(QStringLiteral("--sort erwartet name, date, size oder folder."));
    }
    for (int i = 0; i < list.Count(); ++i)
        PrintLine(NativePath(list.Pictures(i).FFileName));
    return kExitOk;
}

int RunThumbs(const QStringList& raw) {
    const TToolArgs args(raw, {QStringLiteral("size")}, {});
    if (!args.error().isEmpty())
        return UsageError(args.error());
    if (args.positional().size() != 1)
        return UsageError(QStringLiteral("Genau ein Ordner erwartet."));
    const int size = args.value(QStringLiteral("size")).value_or(QStringLiteral("100")).toInt();
    if (size != 100 && size != 160)
        return UsageError(QStringLiteral("--size erwartet 100 oder 160."));
    const QString folder = IncludeTrailingSeparator(QDir(args.positional().front()).absolutePath());
    if (!QDir(folder).exists()) {
        PrintError(QStringLiteral("Den Ordner \"%1\" gibt es nicht.").arg(folder));
        return kExitFailed;
    }
    QElapsedTimer timer;
    timer.start();
    TThumbnails cache(size);
    const QStringList names = ListFolderPictures(folder);
    int made = 0;
    int failed = 0;
    // The grid's way: ask for every picture without waiting, then collect.
    cache.BeginRequestRound();
    for (const QString& name : names)
        cache.PeekThumb(folder + name, true);
    cache.EndRequestRound();
    cache.WaitForBackgroundWork();
    for (const QString& name : names) {
        try {
            if (!cache.GetThumbBmp(folder + name, true).isNull())
                ++made;
        } catch (const ELumoError& e) {
            PrintError(e.Message());
            ++failed;
        }
    }
    cache.save1Folder(folder);
    PrintLine(QStringLiteral("%1 Thumbnails in %2 ms").arg(made).arg(timer.elapsed()));
    return failed == 0 ? kExitOk : kExitFailed;
}

} // namespace

std::vector<TToolCommand> CatalogueCommands() {
    return {
        {QStringLiteral("list"), QStringLiteral("list ORDNER [--sort name|date|size|folder] [--descending]"),
         QStringLiteral("gibt die Bilder eines Ordners in der gewählten Reihenfolge aus (volle Pfade)"), RunList},
        {QStringLiteral("thumbs"), QStringLiteral("thumbs ORDNER [--size 100|160]"),
         QStringLiteral("erstellt die Thumbnails eines Ordners wie die Bildübersicht und speichert die "
                        "Thumbnail-Datei"),
         RunThumbs},
    };
}

} // namespace lumo::tool
